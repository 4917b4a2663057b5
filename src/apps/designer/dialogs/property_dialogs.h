// The property commands that ask through a dialog first: the dialog starts
// from the component's value, and Ok applies the answer through the
// component's edit, provided the answer still belongs to the entry it was
// asked for (same project, entry still there as the kind it was). The popup
// menus and the Properties window both run these.
#pragma once

class QWidget;

namespace formsmith {
class ComponentEdits;
}

namespace formsmith::designer {

class DialogSet;

// Each opens its dialog over `asker`, the window whose command it is.
void chooseLines(DialogSet& dialogs, QWidget* asker, ComponentEdits& edits, int index);
void chooseColour(DialogSet& dialogs, QWidget* asker, ComponentEdits& edits, int index);
void chooseTypeface(DialogSet& dialogs, QWidget* asker, ComponentEdits& edits, int index);
void chooseEventScript(DialogSet& dialogs, QWidget* asker, ComponentEdits& edits, int index);

}  // namespace formsmith::designer
