#pragma once

#include <QList>

class QGroupBox;

namespace tarvinel::window {

// Frames groups in the classic look: the frame's top edge runs through the
// middle of the title, so the controls keep their designed places below it.
// The frame's colour is the palette's in force, also after the desktop
// changes the window's palette. Style sheets stop later font changes from
// reaching the groups' children: frame them once the font is settled.
void frameClassically(const QList<QGroupBox*>& groups);

}  // namespace tarvinel::window
