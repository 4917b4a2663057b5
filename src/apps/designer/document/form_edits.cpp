// The form's settings over the document's one form edit.
#include "apps/designer/document/form_edits.h"

#include <algorithm>

#include "apps/designer/document/design_document.h"
#include "apps/designer/document/edit_rules.h"
#include "formkit/form_size.h"
#include "formkit/platform_qt.h"

namespace formsmith {

namespace {

using qtplatform::qstr;
using qtplatform::stdstr;
using F = EditorFamily;

// clang-format off
constexpr FormEditorRow kFormEditors[] = {
    {FormKey::Caption, "Caption", F::Text, "Set Form Caption"},
    {FormKey::StartEvent, "Startup script", F::Script, "Set Startup Script"},
    {FormKey::ExitEvent, "Exit script", F::Script, "Set Exit Script"},
    {FormKey::PageEvent, "Page change script", F::Script, "Set Page Change Script"},
    {FormKey::Decimal, "Decimal separator", F::WordChoice, "Set Decimal Separator"},
    {FormKey::TabWidth, "Tab width", F::Integer, "Set Tab Width"},
    {FormKey::Width, "Width", F::Integer, "Resize Form"},
    {FormKey::Height, "Height", F::Integer, "Resize Form"},
};
// clang-format on

constexpr char kNoPages[] = "Project does not contain any pages";

}  // namespace

// The span views the constant table, which lives for the whole program, so it never dangles.
std::span<const FormEditorRow> formEditorRows() { return kFormEditors; }

// The first row with the key wins, so Width and Height both give "Resize Form"; keys missing from
// the table fall back to "Change Pages" for Page and "Change Form" for any other.
std::string formUndoText(FormKey key) {
    for (const FormEditorRow& row : kFormEditors)
        if (row.key == key) return std::string(row.undoText);
    return key == FormKey::Page ? "Change Pages" : "Change Form";
}

// hasCaption is set even when the text matches the current caption, so each call makes one edit.
void FormEdits::setCaption(const QString& caption) {
    m_document->changeForm(FormKey::Caption, [text = stdstr(caption)](FormSettings& form) {
        form.caption = text;
        form.hasCaption = true;
    });
}

// The key picks a pointer to the FormSettings field to write; any key other than the three script
// keys makes no edit.
void FormEdits::setScript(FormKey key, const QString& name) {
    std::string FormSettings::*field = key == FormKey::StartEvent  ? &FormSettings::startEvent
                                       : key == FormKey::ExitEvent ? &FormSettings::exitEvent
                                       : key == FormKey::PageEvent ? &FormSettings::pageEvent
                                                                   : nullptr;
    if (field == nullptr) return;
    m_document->changeForm(key, [field, text = stdstr(name)](FormSettings& form) { form.*field = text; });
}

void FormEdits::setDecimal(int code) {
    if (code < 0 || code >= static_cast<int>(std::size(kDecimalChoices))) return;
    // An unset separator counts as code 0, so choosing code 0 for a project without one makes no
    // edit.
    if (code == m_document->model().form.decimal.value_or(0)) return;
    m_document->changeForm(FormKey::Decimal, [code](FormSettings& form) { form.decimal = code; });
}

QString FormEdits::setTabWidth(const QString& typed) {
    // A project without pages is refused before the text is read, so its message takes precedence
    // over a parse error.
    if (m_document->model().pages.empty()) return QString::fromLatin1(kNoPages);
    const TabWidthInput input = tabWidthFromText(stdstr(typed));
    if (!input.width) return qstr(input.error);
    m_document->changeForm(FormKey::TabWidth, [width = *input.width](FormSettings& form) { form.tabWidth = width; });
    return {};
}

void FormEdits::resize(int width, int height, const QRect& available, int gesture) {
    // Negative sizes are raised to 0 before clampFormSize holds them to `available`.
    const QSize shown = clampFormSize(QSize(std::max(0, width), std::max(0, height)), available);
    const FormSettings& now = m_document->model().form;
    // The edit is skipped only when both sizes were already set and match; a size never set is
    // written even if its number is the same.
    if (now.hasWidth && now.hasHeight && shown.width() == now.width && shown.height() == now.height) return;
    m_document->changeForm(
        FormKey::Width,
        [shown](FormSettings& form) {
            form.width = shown.width();
            form.height = shown.height();
            form.hasWidth = true;
            form.hasHeight = true;
        },
        gesture);
}

void FormEdits::setSizeField(FormKey key, const QString& typed, const QRect& available) {
    const auto number = integerFromText(stdstr(typed));
    if (!number || *number < 0) return;
    const FormSettings& now = m_document->model().form;
    // The dimension not typed is taken from the current form, and gesture defaults to 0, so each
    // typed size is an edit of its own.
    resize(key == FormKey::Width ? *number : now.width, key == FormKey::Height ? *number : now.height, available);
}

}  // namespace formsmith
