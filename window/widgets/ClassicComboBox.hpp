#pragma once

class QComboBox;

namespace tarvinel::window {

// Editable like the classic combo boxes, and nothing more: no inline
// completion (it would change the text between two keystrokes) and no new
// items from typed texts. The box, not its text, holds the keyboard focus.
void makeClassicEditable(QComboBox* box);

// An editable combo box takes Enter, and the end of editing when the focus
// leaves it, as choosing the item its text names, and reports that as the
// user's choice: after a program set the text, merely passing through the
// box would look like a choice. Only picking from the list and typing count.
void chooseOnlyFromTheList(QComboBox* box);

// Enables or disables box and says so by its colour: that of an edit box
// (white in a light palette) while the user may change it, that of a
// button's face while not. Both are the window's palette's, so that a dark
// one keeps the box's text readable, and follow it when the desktop changes
// it. Only that one colour is the box's own.
void setAvailable(QComboBox* box, bool available);

}  // namespace tarvinel::window
