#include "ClassicGroupBox.hpp"

#include "PaletteChange.hpp"

#include <QGroupBox>
#include <QPointer>

namespace tarvinel::window {

namespace {

const QString kGroupBoxStyle = QStringLiteral(
    "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
    " left: 6px; padding: 0 2px; }");

// A style sheet fixes the colours of the widgets under it when it is set,
// palette(mid) included: set again, it takes those of the palette in force.
void style(const QList<QPointer<QGroupBox>>& groups) {
    for (QGroupBox* group : groups) {
        if (group != nullptr) group->setStyleSheet(kGroupBoxStyle);
    }
}

}  // namespace

void frameClassically(const QList<QGroupBox*>& groups) {
    if (groups.isEmpty()) return;
    const QList<QPointer<QGroupBox>> framed(groups.begin(), groups.end());
    style(framed);
    whenPaletteChanges(groups.first()->window(), [framed] { style(framed); });
}

}  // namespace tarvinel::window
