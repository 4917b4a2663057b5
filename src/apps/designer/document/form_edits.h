// The form's settings as the merchant edits them, written once: the Project
// menu, the Properties window and the design window's frame all call these,
// each making at most one edit of the document. The table lists the
// settings in the Properties window's order with their undo words.
#pragma once

#include <QRect>
#include <QString>

#include <span>
#include <string>
#include <string_view>

#include "apps/designer/document/property_editors.h"
#include "core/project/project_keys.h"

namespace formsmith {

class DesignDocument;

struct FormEditorRow {
    FormKey key;
    std::string_view label;     // as the Properties window shows it
    EditorFamily family;        // how it is edited there
    std::string_view undoText;  // the undo step's name
};

// Every form setting the designer edits, in the Properties window's order.
std::span<const FormEditorRow> formEditorRows();

// The undo text for a change of the form setting `key` ("Set Form Caption",
// "Resize Form").
std::string formUndoText(FormKey key);

// The decimal separator's choices by their code, as its dialog names them.
inline constexpr std::string_view kDecimalChoices[] = {"Period", "Comma"};

class FormEdits {
public:
    explicit FormEdits(DesignDocument* document) : m_document(document) {}

    // The title bar's caption; the same text again still counts as a change.
    void setCaption(const QString& caption);
    // The start, exit or page-change script (`key` StartEvent, ExitEvent or
    // PageEvent): any text stands, an empty one removes the script, an
    // unknown name is the merchant's to write later.
    void setScript(FormKey key, const QString& name);
    // A choice of kDecimalChoices; only a change marks the project.
    void setDecimal(int code);
    // The page tabs' width from typed text: empty when taken, else the
    // message that refuses it (no pages yet, not an integer, negative); a
    // refused width changes nothing.
    QString setTabWidth(const QString& typed);
    // The form's outer size, held to what `available` (the screen area the
    // window may cover) can show, as the window itself would show it. None
    // when nothing changes; steps with the same non-zero `gesture` merge (a
    // drag of the window's frame).
    void resize(int width, int height, const QRect& available, int gesture = 0);
    // The Properties window's Width or Height (`key`): a number of 0 or more
    // sizes the form as resize() does; any other text changes nothing.
    void setSizeField(FormKey key, const QString& typed, const QRect& available);

private:
    DesignDocument* m_document;
};

}  // namespace formsmith
