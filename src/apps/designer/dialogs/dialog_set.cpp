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
    if (dialog.isNull()) dialog = new Dialog(parent);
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

ColourDialog* DialogSet::colour() { return made(m_colour, m_parent); }
TypefaceDialog* DialogSet::typeface() { return made(m_typeface, m_parent); }
StringEditor* DialogSet::strings() { return made(m_strings, m_parent); }
RunScriptDialog* DialogSet::runScript() { return made(m_runScript, m_parent); }
DecimalSeparatorDialog* DialogSet::decimalSeparator() { return made(m_decimal, m_parent); }

}  // namespace formsmith::designer
