// The undo steps of the design document. Only the document makes them (its
// edit functions build each one with its text); each names itself for the
// Edit menu ("Undo Rename Edit1").
#pragma once

#include <QUndoCommand>

#include "apps/designer/document/design_document.h"
#include "core/project/project_model.h"

namespace formsmith {

// Appends `record` as the last entry, last in its container's tab order.
class PlaceComponentCommand : public QUndoCommand {
public:
    PlaceComponentCommand(DesignDocument* document, ComponentRecord record);
    void redo() override;
    void undo() override;

private:
    DesignDocument* m_document;
    ComponentRecord m_record;
    int m_index = 0;
};

// Removes entry `index`; later entries move down one place. Undo puts it
// back at the same index and tab position.
class DeleteComponentCommand : public QUndoCommand {
public:
    DeleteComponentCommand(DesignDocument* document, int index);
    void redo() override;
    void undo() override;

private:
    DesignDocument* m_document;
    int m_index;
    ComponentRecord m_record;
    int m_tab;
};

// Replaces entry `index`'s record. Commands with the same non-zero
// `gesture` on the same entry merge, so one handle drag is one step.
class ChangeComponentCommand : public QUndoCommand {
public:
    ChangeComponentCommand(DesignDocument* document, int index, ComponentRecord before, ComponentRecord after,
                           const QString& text, int gesture = 0);
    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    DesignDocument* m_document;
    int m_index;
    ComponentRecord m_before;
    ComponentRecord m_after;
    int m_gesture;
};

// Replaces the form settings. Commands with the same non-zero `gesture`
// merge, so one drag of the window's frame is one step and two drags are two.
class ChangeFormCommand : public QUndoCommand {
public:
    ChangeFormCommand(DesignDocument* document, FormSettings before, FormSettings after, const QString& text,
                      int gesture = 0);
    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    DesignDocument* m_document;
    FormSettings m_before;
    FormSettings m_after;
    int m_gesture;
};

// Swaps the pages, components and tab positions for the commands that move
// many components at once (pages, tab order).
class LayoutCommand : public QUndoCommand {
public:
    LayoutCommand(DesignDocument* document, DesignDocument::Layout before, DesignDocument::Layout after,
                  DesignDocument::Scope scope, int page, const QString& text);
    void redo() override;
    void undo() override;

private:
    DesignDocument* m_document;
    DesignDocument::Layout m_before;
    DesignDocument::Layout m_after;
    DesignDocument::Scope m_scope;
    int m_page;
};

// Replaces the script table.
class ScriptsCommand : public QUndoCommand {
public:
    ScriptsCommand(DesignDocument* document, std::vector<ScriptRecord> before, std::vector<ScriptRecord> after,
                   const QString& text);
    void redo() override;
    void undo() override;

private:
    DesignDocument* m_document;
    std::vector<ScriptRecord> m_before;
    std::vector<ScriptRecord> m_after;
};

}  // namespace formsmith
