// Undo commands over the design document; the document emits the signals
// the design window follows.
#include "apps/designer/document/component_commands.h"

#include "apps/designer/document/design_document.h"
#include "formkit/platform_qt.h"

namespace formsmith {

namespace {

enum CommandId { ChangeComponentId = 1, ResizeFormId = 2 };

QString named(const char* verb, const std::string& name) {
    return QString::fromLatin1(verb) + QLatin1Char(' ') + qtplatform::qstr(name);
}

}  // namespace

PlaceComponentCommand::PlaceComponentCommand(DesignDocument* document, ComponentRecord record)
    : QUndoCommand(named("Place", record.name)), m_document(document), m_record(std::move(record)) {}

void PlaceComponentCommand::redo() {
    m_index = static_cast<int>(m_document->model().components.size()) + 1;
    m_document->insertComponent(m_index, m_record);
}

void PlaceComponentCommand::undo() { m_document->removeComponent(m_index); }

DeleteComponentCommand::DeleteComponentCommand(DesignDocument* document, int index)
    : m_document(document),
      m_index(index),
      m_record(document->model().components.at(static_cast<std::size_t>(index - 1))),
      m_tab(document->tabPosition(index)) {
    setText(named("Delete", m_record.name));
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
    if (!next || next->m_gesture != m_gesture || next->m_index != m_index) return false;
    m_after = next->m_after;
    // A drag that ends where it began changed nothing.
    setObsolete(m_after == m_before);
    return true;
}

ResizeFormCommand::ResizeFormCommand(DesignDocument* document, int width, int height, int gesture)
    : QUndoCommand(QStringLiteral("Resize Form")),
      m_document(document),
      m_oldWidth(document->model().form.width),
      m_oldHeight(document->model().form.height),
      m_width(width),
      m_height(height),
      m_gesture(gesture) {}

void ResizeFormCommand::redo() { m_document->setFormSize(m_width, m_height); }

void ResizeFormCommand::undo() { m_document->setFormSize(m_oldWidth, m_oldHeight); }

int ResizeFormCommand::id() const { return m_gesture != 0 ? ResizeFormId : -1; }

bool ResizeFormCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const ResizeFormCommand*>(other);
    if (!next || next->m_gesture != m_gesture) return false;
    m_width = next->m_width;
    m_height = next->m_height;
    setObsolete(m_width == m_oldWidth && m_height == m_oldHeight);
    return true;
}

}  // namespace formsmith
