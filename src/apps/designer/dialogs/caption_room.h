// Room for a dialog's caption: a window manager shortens a caption that does
// not fit beside its buttons, so a small dialog is made wide enough for it.
#pragma once

class QDialog;

namespace formsmith::designer {

// Makes `dialog`'s layout at least as wide as its window title needs in the
// desktop's title-bar font, with room for the icon and three window buttons.
// Call after the title is set and the layout is in place.
void keepCaptionVisible(QDialog* dialog);

}  // namespace formsmith::designer
