// One of each dialog, made when first asked for.
#include "apps/designer/dialogs/dialog_set.h"

#include "apps/designer/dialogs/colour_dialog.h"
#include "apps/designer/dialogs/decimal_separator_dialog.h"
#include "apps/designer/dialogs/run_script_dialog.h"
#include "apps/designer/dialogs/string_editor.h"
#include "apps/designer/dialogs/typeface_dialog.h"

namespace formsmith::designer {

namespace {

template <typename Dialog>
Dialog* made(QPointer<Dialog>& dialog, QWidget* parent) {
    if (dialog.isNull())
        dialog = new Dialog(parent);
    else if (dialog->parentWidget() != parent)
        // A dialog goes with the window it belongs to; a window that asks
        // later takes it over (the QPointer notices when one is deleted).
        dialog->setParent(parent, dialog->windowFlags());
    return dialog;
}

}  // namespace

DialogSet::~DialogSet() {
    delete m_colour.data();
    delete m_typeface.data();
    delete m_strings.data();
    delete m_runScript.data();
    delete m_decimal.data();
}

ColourDialog* DialogSet::colour(QWidget* asker) { return made(m_colour, asker ? asker : m_parent); }
TypefaceDialog* DialogSet::typeface(QWidget* asker) { return made(m_typeface, asker ? asker : m_parent); }
StringEditor* DialogSet::strings(QWidget* asker) { return made(m_strings, asker ? asker : m_parent); }
RunScriptDialog* DialogSet::runScript(QWidget* asker) { return made(m_runScript, asker ? asker : m_parent); }
DecimalSeparatorDialog* DialogSet::decimalSeparator(QWidget* asker) {
    return made(m_decimal, asker ? asker : m_parent);
}

}  // namespace formsmith::designer
