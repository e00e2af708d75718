/*
 * Keeps each tab's names for the two line edits the tabs share, saving the tab left and restoring
 * the tab entered.
 */
#include "TabNames.hpp"

#include <QLineEdit>

namespace tarvinel::window {

TabNames::TabNames(QLineEdit* input, QLineEdit* output) : input_(input), output_(output) {}

void TabNames::switched(int from, int to) {
    // The same tab, or an index outside 0..kTabs-1, changes nothing, so the boxes keep their
    // texts.
    if (from == to || from < 0 || to < 0 || from >= kTabs || to >= kTabs) return;
    kept_[static_cast<std::size_t>(from)] = {input_->text(), output_->text()};
    const Names& shown = kept_[static_cast<std::size_t>(to)];
    input_->setText(shown.input);
    output_->setText(shown.output);
}

}  // namespace tarvinel::window
