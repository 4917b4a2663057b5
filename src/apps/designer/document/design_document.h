// The open project: a core ProjectModel plus what only the designer needs
// (tab positions, selection, the undo stack whose clean state is the
// modified flag). The design window is a view of it.
#pragma once

#include <QObject>
#include <QUndoStack>

#include <string>
#include <vector>

#include "apps/designer/document/design_model.h"
#include "core/project/project_model.h"

namespace formsmith {

class DesignDocument : public QObject {
    Q_OBJECT
public:
    explicit DesignDocument(QObject* parent = nullptr);

    // Components are kept in table order (creation order): entry i + 1 of the
    // component table is model().components[i]; projectText() writes them in
    // tab order.
    const ProjectModel& model() const { return m_model; }
    // New / Open: replaces everything, clears the undo stack and the
    // selection, and leaves the document clean.
    void reset(ProjectModel model);
    // Open: reset() with the model the reader gave, completed as the
    // designer builds an opened project (prepareOpenedModel).
    void load(ProjectModel read);
    // Every change is a QUndoCommand pushed here.
    QUndoStack* undoStack() { return &m_undo; }
    bool isModified() const { return !m_undo.isClean(); }
    void markSaved() { m_undo.setClean(); }

    // 0 = none, else the 1-based component index.
    int selected() const { return m_selected; }
    void setSelected(int index);

    // The tab position of component `index` (1-based) within its container.
    int tabPosition(int index) const;
    const std::vector<int>& tabPositions() const { return m_tabPositions; }

    // BuildProjectText: the core writer applied to model().
    std::string projectText() const;

    // Mutators used only by undo commands; they keep the tab positions
    // consistent and emit the signals.
    ProjectModel& mutableModel() { return m_model; }
    // Inserts `record` as entry `index` (1-based) at tab position `tab` of its
    // container (-1 = last); later entries move up one place.
    void insertComponent(int index, const ComponentRecord& record, int tab = -1);
    // Removes entry `index`; later entries move down one place.
    void removeComponent(int index);
    // Replaces entry `index` with `record` (same kind and page).
    void replaceComponent(int index, const ComponentRecord& record);
    void setFormSize(int width, int height);
    void notifyComponentChanged(int index) { emit componentChanged(index); }
    // Counts the resets, so a view can tell whether it shows the current one.
    int resetCount() const { return m_resets; }

signals:
    void modifiedChanged(bool modified);  // follows the undo stack's clean state
    void componentsChanged();             // a structural change (add/delete/reorder)
    void componentInserted(int index);    // entry `index` is new; later entries moved up
    void componentRemoved(int index);     // entry `index` is gone; later entries moved down
    void componentChanged(int index);     // one component's properties changed
    void formChanged();                   // form settings changed
    void selectionChanged(int index);
    void modelReset();  // reset() or load() replaced everything

private:
    ProjectModel m_model;
    std::vector<int> m_tabPositions;
    QUndoStack m_undo;
    int m_selected = 0;
    int m_resets = 0;
};

}  // namespace formsmith
