// Undo steps over the design document; the document emits the signals the
// views follow.
#include "apps/designer/document/component_commands.h"

#include "formkit/platform_qt.h"

namespace formsmith {

namespace {

// The QUndoStack merge ids. The two differ, so component changes and form changes never merge with
// each other. id() gives -1 for a command without a gesture, and such a command never merges.
enum CommandId { ChangeComponentId = 1, ChangeFormId = 2 };

}  // namespace

PlaceComponentCommand::PlaceComponentCommand(DesignDocument* document, ComponentRecord record)
    : QUndoCommand(QStringLiteral("Place ") + qtplatform::qstr(record.name)),
      m_document(document),
      m_record(std::move(record)) {}

void PlaceComponentCommand::redo() {
    // The index is worked out again on every redo: with three entries, the placed one becomes 4.
    // undo() removes that same index, and the stack's order brings the count back to 3 before the
    // next redo.
    m_index = m_document->componentCount() + 1;
    m_document->insertComponent(m_index, m_record);
}

void PlaceComponentCommand::undo() { m_document->removeComponent(m_index); }

DeleteComponentCommand::DeleteComponentCommand(DesignDocument* document, int index)
    : m_document(document), m_index(index), m_record(document->component(index)), m_tab(document->tabPosition(index)) {
    setText(QStringLiteral("Delete ") + qtplatform::qstr(m_record.name));
}

void DeleteComponentCommand::redo() { m_document->removeComponent(m_index); }

void DeleteComponentCommand::undo() { m_document->insertComponent(m_index, m_record, m_tab); }

ChangeComponentCommand::ChangeComponentCommand(DesignDocument* document, int index, ComponentRecord before,
                                               ComponentRecord after, const QString& text, int gesture)
    : QUndoCommand(text),
      m_document(document),
      m_index(index),
      m_before(std::move(before)),
      m_after(std::move(after)),
      m_gesture(gesture) {}

void ChangeComponentCommand::redo() { m_document->replaceComponent(m_index, m_after); }

void ChangeComponentCommand::undo() { m_document->replaceComponent(m_index, m_before); }

int ChangeComponentCommand::id() const { return m_gesture != 0 ? ChangeComponentId : -1; }

bool ChangeComponentCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const ChangeComponentCommand*>(other);
    // QUndoStack asks only when the ids match, so only the gesture and entry are checked here. The
    // first command keeps its own m_before and takes the newest m_after. For example, a drag from
    // left 10 through 15 to 20 becomes one step from 10 to 20.
    if (!next || next->m_gesture != m_gesture || next->m_index != m_index) return false;
    m_after = next->m_after;
    // A drag that ends where it began changed nothing.
    setObsolete(m_after == m_before);
    return true;
}

ChangeFormCommand::ChangeFormCommand(DesignDocument* document, FormSettings before, FormSettings after,
                                     const QString& text, int gesture)
    : QUndoCommand(text),
      m_document(document),
      m_before(std::move(before)),
      m_after(std::move(after)),
      m_gesture(gesture) {}

void ChangeFormCommand::redo() { m_document->replaceForm(m_after); }

void ChangeFormCommand::undo() { m_document->replaceForm(m_before); }

int ChangeFormCommand::id() const { return m_gesture != 0 ? ChangeFormId : -1; }

bool ChangeFormCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const ChangeFormCommand*>(other);
    // There is no index check, since a form has only one set of settings.
    if (!next || next->m_gesture != m_gesture) return false;
    m_after = next->m_after;
    setObsolete(m_after == m_before);
    return true;
}

LayoutCommand::LayoutCommand(DesignDocument* document, DesignDocument::Layout before, DesignDocument::Layout after,
                             DesignDocument::Scope scope, int page, const QString& text)
    : QUndoCommand(text),
      m_document(document),
      m_before(std::move(before)),
      m_after(std::move(after)),
      m_scope(scope),
      m_page(page) {}

// The same scope and page go to both directions, so undo restores exactly the part that redo
// replaced.
void LayoutCommand::redo() { m_document->restoreLayout(m_after, m_scope, m_page); }

void LayoutCommand::undo() { m_document->restoreLayout(m_before, m_scope, m_page); }

ScriptsCommand::ScriptsCommand(DesignDocument* document, std::vector<ScriptRecord> before,
                               std::vector<ScriptRecord> after, const QString& text)
    : QUndoCommand(text), m_document(document), m_before(std::move(before)), m_after(std::move(after)) {}

// The whole table is swapped each way, whatever the edit inside it was.
void ScriptsCommand::redo() { m_document->replaceScripts(m_after); }

void ScriptsCommand::undo() { m_document->replaceScripts(m_before); }

}  // namespace formsmith
