// The undoable changes of the design surface: placing, changing, deleting a
// component and resizing the form. Each names itself for the Edit menu
// ("Undo Move Label1").
#pragma once

#include <QUndoCommand>

#include "core/project/project_model.h"

namespace formsmith {

class DesignDocument;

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

// The form's outer size. Resizes with the same non-zero `gesture` merge, so
// one drag of the window's frame is one step and two drags are two.
class ResizeFormCommand : public QUndoCommand {
public:
    ResizeFormCommand(DesignDocument* document, int width, int height, int gesture = 0);
    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    DesignDocument* m_document;
    int m_oldWidth;
    int m_oldHeight;
    int m_width;
    int m_height;
    int m_gesture;
};

}  // namespace formsmith
