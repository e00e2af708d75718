#pragma once

class QComboBox;

namespace tarvinel::window {

// An editable combo box can hold a text that is none of its items (the
// method box's "Desconocido", put there from a text without its footer).
// The box's own arrows step from the item last chosen, so from such a text
// one arrow may go nowhere. Here, while the text is no item, Down chooses
// the first item and Up the last (so do PgDn and PgUp): each arrow reaches
// an item, as the user's own choice (activated and textActivated are
// emitted, as when the box steps itself).
void arrowsLeaveUnlistedText(QComboBox* box);

}  // namespace tarvinel::window
