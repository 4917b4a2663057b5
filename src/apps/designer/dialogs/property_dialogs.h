// The property commands that ask through a dialog first: the dialog starts
// from the component's value, and Ok applies the answer through the
// component's edit, provided the answer still belongs to the entry it was
// asked for (same project, entry still there as the kind it was). The popup
// menus and the Properties window both run these.
#pragma once

namespace formsmith {
class ComponentEdits;
}

namespace formsmith::designer {

class DialogSet;

void chooseLines(DialogSet& dialogs, ComponentEdits& edits, int index);
void chooseColour(DialogSet& dialogs, ComponentEdits& edits, int index);
void chooseTypeface(DialogSet& dialogs, ComponentEdits& edits, int index);
void chooseEventScript(DialogSet& dialogs, ComponentEdits& edits, int index);

}  // namespace formsmith::designer
