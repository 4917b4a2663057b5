// What the designer's small dialogs share: room for the caption (a window
// manager shortens a caption that does not fit beside its buttons, so a small
// dialog is made wide enough for it), the "Ok" and "Cancel" buttons, and the
// order of the names they offer.
#pragma once

#include <QStringList>

class QDialog;
class QDialogButtonBox;

namespace formsmith::designer {

// Makes `dialog`'s layout at least as wide as its window title needs in the
// desktop's title-bar font, with room for the icon and three window buttons.
// Call after the title is set and the layout is in place.
void keepCaptionVisible(QDialog* dialog);

// "Ok" (the default button, "OkButton") and "Cancel" ("CancelButton") that
// accept and reject `dialog`, for its layout.
QDialogButtonBox* okCancelButtons(QDialog* dialog);

// Sorts names for a list to choose from: alphabetically with letter case
// aside, names that differ only in case in a fixed order.
void sortForChoice(QStringList& names);

}  // namespace formsmith::designer
