#include "ClassicComboBox.hpp"

#include "Accessibility.hpp"
#include "PaletteChange.hpp"

#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>

namespace tarvinel::window {

void makeClassicEditable(QComboBox* box) {
    installAccessibility();
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    // The box holds the focus and hands the keys to its text; the text
    // taking the focus as well would make a screen reader hear two objects
    // focused at once. A click into the text focuses the box.
    box->lineEdit()->setFocusProxy(nullptr);
    box->lineEdit()->setFocusPolicy(Qt::NoFocus);
}

void chooseOnlyFromTheList(QComboBox* box) {
    QObject::disconnect(box->lineEdit(), &QLineEdit::returnPressed, box, nullptr);
    QObject::disconnect(box->lineEdit(), &QLineEdit::editingFinished, box, nullptr);
}

namespace {

// Remembered apart from the box's enabled state, which a run takes away
// for a while: a palette that changes meanwhile must not colour the box as
// unavailable for good.
const char* const kAvailable = "tarvinelAvailable";

void colourByAvailability(QComboBox* box) {
    const bool available = box->property(kAvailable).toBool();
    QPalette palette;
    palette.setColor(QPalette::Base, box->window()->palette().color(available ? QPalette::Base : QPalette::Button));
    box->setPalette(palette);
}

}  // namespace

void setAvailable(QComboBox* box, bool available) {
    box->setEnabled(available);
    box->setProperty(kAvailable, available);
    const bool colouredBefore = box->testAttribute(Qt::WA_SetPalette);
    colourByAvailability(box);
    if (!colouredBefore) {
        whenPaletteChanges(box->window(), [box = QPointer<QComboBox>(box)] {
            if (box != nullptr) colourByAvailability(box);
        });
    }
}

}  // namespace tarvinel::window
