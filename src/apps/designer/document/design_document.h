// The open project: a core ProjectModel plus what only the designer needs
// (tab positions, selection, the undo stack whose clean state is the
// modified flag). The views (design window, menus, Properties window) read
// it and change it only through the edits below, each one step on the undo
// stack named for what it did ("Rename Edit1", "Add Page").
#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <string>
#include <vector>

#include "apps/designer/document/design_model.h"
#include "apps/designer/document/edit_rules.h"
#include "core/project/project_keys.h"
#include "core/project/project_model.h"

class QAction;

namespace formsmith {

class DesignDocument : public QObject {
    Q_OBJECT
public:
    explicit DesignDocument(QObject* parent = nullptr);

    // Components are kept in table order (creation order): entry i + 1 of the
    // component table is model().components[i]; projectText() writes them in
    // tab order.
    const ProjectModel& model() const { return m_state.model; }
    const DocumentState& state() const { return m_state; }
    // The record of entry `index` (1-based), which must exist.
    const ComponentRecord& component(int index) const;
    int componentCount() const { return static_cast<int>(m_state.model.components.size()); }

    // New and Close: replaces everything, clears the undo stack and the
    // selection, and leaves the document clean.
    void reset(ProjectModel model);
    // Open: the model as the designer's reader completed it (the same
    // function the command-line compiler uses, so both write the same text).
    // `changedByOpen` when reading had to change what the file holds (blocks
    // left out, components moved onto a page): the project starts modified.
    void open(ProjectModel completed, bool changedByOpen);
    // Open and New only, once the window shows the project: the form is
    // shown at `width` by `height` because the screen could not show the size
    // the project asks for, or the project named none. The project takes
    // that size; when it named another one the project now differs from its
    // file and is modified. Not an undo step: there is nothing to go back to.
    void adoptShownFormSize(int width, int height, bool differsFromFile);

    // The steps, to read (their count, the next undo text); they change only
    // through the edits below and undo()/redo().
    const QUndoStack* undoStack() const { return &m_undo; }
    void undo() { m_undo.undo(); }
    void redo() { m_undo.redo(); }
    // Edit/Undo and Edit/Redo: enabled and named after the next step.
    QAction* createUndoAction(QObject* parent, const QString& prefix) const;
    QAction* createRedoAction(QObject* parent, const QString& prefix) const;

    // Modified: a step since the last save, or a command that counts as a
    // change without changing anything (markModified).
    bool isModified() const { return m_marked || !m_undo.isClean(); }
    void markSaved();

    // What a dialog's answer is checked against when the dialog returns: the
    // project it was asked for (the reset count) and, for a component, the
    // entry and its kind. A project opened or replaced meanwhile, or an entry
    // gone or changed kind, makes the answer stale; it is then dropped.
    struct Asked {
        int reset = -1;
        int index = 0;  // 0: the form
        ComponentKind kind = ComponentKind::Label;
    };
    Asked asked(int index = 0) const;
    bool stillAsked(const Asked& asked) const;

    // 0 = none, else the 1-based component index. Selecting a label sizes its
    // text to its height; that alone is no change of the project.
    int selected() const { return m_selected; }
    void setSelected(int index);

    // The tab position of component `index` (1-based) within its container.
    int tabPosition(int index) const;
    const std::vector<int>& tabPositions() const { return m_state.tabPositions; }

    // BuildProjectText: the core writer applied to model().
    std::string projectText() const;

    // --- edits: each pushes one undo step and returns once the views have
    // followed it ---------------------------------------------------------

    // Appends `record` as the last entry, last in its container's tab order;
    // returns its index.
    int placeComponent(ComponentRecord record);
    void deleteComponent(int index);
    // Moves entry `index` to `position` in its container's tab order
    // (corrected into range); this order is the order of the saved text.
    void setTabOrder(int index, int position);
    void addPage(const std::string& caption);
    // Deleted, or why not (nothing changes then).
    PageDeletion deletePage(int index);
    void movePage(int from, int to);
    void setPageCaption(int index, const std::string& caption);
    void changeScripts(const std::function<void(std::vector<ScriptRecord>&)>& edit, const QString& text);
    // Marks the project modified without an undo step, for the commands
    // that count as a change without making one (a refused page number,
    // opening the Alignment choices). Undo has nothing to take back; the mark
    // lasts until the project is saved or replaced.
    void markModified();
    // The same; `text` is not kept (callers written when this was a step).
    void markModified(const QString& text);

    // Counts the resets, so a view can tell whether it shows the current one.
    int resetCount() const { return m_resets; }

signals:
    void modifiedChanged(bool modified);  // follows the undo stack's clean state
    void componentsChanged();             // a structural change (add/delete/reorder)
    void componentInserted(int index);    // entry `index` is new; later entries moved up
    void componentRemoved(int index);     // entry `index` is gone; later entries moved down
    void componentChanged(int index);     // one component's properties changed
    void formChanged();                   // form settings changed
    void tabOrderChanged(int page);       // tab positions within `page`'s container changed
    void pagesChanged();                  // pages added, deleted, moved or renamed
    void scriptsChanged();
    void selectionChanged(int index);
    void modelReset();  // reset() or open() replaced everything

private:
    // The property edits, which hold the rules of each change, are the only
    // callers of these two.
    friend class ComponentEdits;
    friend class FormEdits;
    // Applies `edit` to a copy of entry `index`'s record. `what` names the
    // property for the undo text ("Rename Edit1"). Changes with the same
    // non-zero `gesture` on the same entry merge into one step (a handle
    // drag), and a merged gesture that ends where it began is no step.
    void changeComponent(int index, ComponentKey what, const std::function<void(ComponentRecord&)>& edit,
                         int gesture = 0);
    // Applies `edit` to a copy of the form settings; gestures merge as above.
    void changeForm(FormKey what, const std::function<void(FormSettings&)>& edit, int gesture = 0);

    friend class PlaceComponentCommand;
    friend class DeleteComponentCommand;
    friend class ChangeComponentCommand;
    friend class ChangeFormCommand;
    friend class LayoutCommand;
    friend class ScriptsCommand;
    // The script edits (script_edits.h) change the script table one script at a time.
    friend class ScriptTableAccess;

    // What a page or tab-order step changes: the pages, the components
    // (their page fields) and the tab positions. The scripts stay out, so a
    // large project's undo steps stay small.
    struct Layout {
        std::vector<std::string> pages;
        std::vector<ComponentRecord> components;
        std::vector<int> tabPositions;
    };
    enum class Scope { TabOrder, Pages };

    // Inserts `record` as entry `index` (1-based) at tab position `tab` of its
    // container (-1 = last); later entries move up one place.
    void insertComponent(int index, const ComponentRecord& record, int tab = -1);
    // Removes entry `index`; later entries move down one place.
    void removeComponent(int index);
    // Replaces entry `index` with `record` (same kind and page).
    void replaceComponent(int index, const ComponentRecord& record);
    void replaceForm(const FormSettings& form);
    static Layout layoutOf(const DocumentState& state);
    void restoreLayout(const Layout& layout, Scope scope, int page);
    void replaceScripts(const std::vector<ScriptRecord>& scripts);
    void pushLayout(const DocumentState& after, Scope scope, const QString& text, int page = -1);

    DocumentState m_state;
    QUndoStack m_undo;
    int m_selected = 0;
    int m_resets = 0;
    bool m_marked = false;  // modified without a step
};

}  // namespace formsmith
