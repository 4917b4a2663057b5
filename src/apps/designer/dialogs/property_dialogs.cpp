// The dialog-first property commands over the component edits.
#include "apps/designer/dialogs/property_dialogs.h"

#include "apps/designer/dialogs/colour_dialog.h"
#include "apps/designer/dialogs/dialog_set.h"
#include "apps/designer/dialogs/run_script_dialog.h"
#include "apps/designer/dialogs/string_editor.h"
#include "apps/designer/dialogs/typeface_dialog.h"
#include "apps/designer/document/component_edits.h"
#include "apps/designer/document/design_document.h"
#include "core/project/project_writer.h"
#include "formkit/platform_qt.h"

namespace formsmith::designer {

using qtplatform::qstr;

// The index is 1-based, so 0 or anything past componentCount() opens no dialog. The Asked token is
// taken before exec(), because exec() runs an event loop in which the project or the entry can
// change. The answer is applied only if stillAsked() still holds when the dialog closes.
void chooseLines(DialogSet& dialogs, QWidget* asker, ComponentEdits& edits, int index) {
    const DesignDocument& document = *edits.document();
    if (index < 1 || index > document.componentCount()) return;
    const DesignDocument::Asked asked = document.asked(index);
    // A memo's text and a list's items are both its lines.
    QStringList lines;
    for (const std::string& line : document.component(index).lines) lines << qstr(line);
    // The one shared editor, now parented to the asking window. setLines() replaces whatever the
    // last opening left in it.
    StringEditor* editor = dialogs.strings(asker);
    editor->setLines(lines);
    // Cancel, Esc or the close box leaves the record as it was. Ok over an entry that is gone or
    // changed kind is dropped without a message.
    if (editor->exec() == QDialog::Accepted && document.stillAsked(asked)) edits.setLines(index, editor->lines());
}

void chooseColour(DialogSet& dialogs, QWidget* asker, ComponentEdits& edits, int index) {
    const DesignDocument& document = *edits.document();
    if (index < 1 || index > document.componentCount()) return;
    const DesignDocument::Asked asked = document.asked(index);
    ColourDialog* dialog = dialogs.colour(asker);
    // Shows the colour as the project text writes it. setColour() reads the text back with
    // colourFromText(), so text it cannot read becomes 0, black.
    dialog->setHexText(qstr(formatColorValue(document.component(index).color)));
    if (dialog->exec() == QDialog::Accepted && document.stillAsked(asked)) edits.setColour(index, dialog->hexText());
}

void chooseTypeface(DialogSet& dialogs, QWidget* asker, ComponentEdits& edits, int index) {
    const DesignDocument& document = *edits.document();
    if (index < 1 || index > document.componentCount()) return;
    const DesignDocument::Asked asked = document.asked(index);
    TypefaceDialog* dialog = dialogs.typeface(asker);
    dialog->setFace(qstr(document.component(index).fontName));
    // chosenFace() is nullopt when nothing is selected, and setTypeface() then keeps the entry's
    // font name.
    if (dialog->exec() == QDialog::Accepted && document.stillAsked(asked))
        edits.setTypeface(index, dialog->chosenFace());
}

void chooseEventScript(DialogSet& dialogs, QWidget* asker, ComponentEdits& edits, int index) {
    const DesignDocument& document = *edits.document();
    if (index < 1 || index > document.componentCount()) return;
    const DesignDocument::Asked asked = document.asked(index);
    RunScriptDialog* dialog = dialogs.runScript(asker);
    // Filled on every opening, since the kept dialog may still show another project's scripts.
    // This must come before setText(), because setScriptNames() empties the field.
    dialog->setScriptNames(scriptNames(document.model()));
    dialog->setText(qstr(document.component(index).event));
    // Whatever stands in the field is the script, also an empty text (no
    // script) or a name the merchant has yet to write.
    if (dialog->exec() == QDialog::Accepted && document.stillAsked(asked))
        edits.setEventScript(index, dialog->result());
}

}  // namespace formsmith::designer
