// The Properties window: a tool window beside the design window that lists
// the form and every component, and edits the selected component's
// properties, or the form's settings when none is selected. Every change goes
// through the same edits as the popup menus and the Project menu, so both
// paths give the same project text and the same undo steps; the window
// itself only shows the document and follows its signals.
#pragma once

#include <QWidget>
#include <memory>

#include <functional>
#include <vector>

#include "apps/designer/dialogs/dialog_set.h"
#include "apps/designer/document/component_edits.h"
#include "apps/designer/document/form_edits.h"
#include "apps/designer/document/property_editors.h"
#include "core/project/project_keys.h"

class QCloseEvent;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace formsmith {
class DesignDocument;
class DesignWindow;
}  // namespace formsmith

namespace formsmith::designer {

class PropertiesWindow : public QWidget {
    Q_OBJECT
public:
    // The dialogs come from `dialogs`, or from a set of its own when none is given.
    PropertiesWindow(DesignDocument* document, DesignWindow* designWindow, QWidget* parent = nullptr,
                     DialogSet* dialogs = nullptr);

    // The entry whose properties are shown: 0 for the form.
    int shownIndex() const { return m_shown; }

    // Room for the longest list of properties any kind has, so that a
    // window of this size shows every editor without scrolling.
    QSize sizeHint() const override;

signals:
    // The merchant closed the window with its close box.
    void closedByUser();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // One editor of the panel: how it shows the model's value, and how it
    // hands on text typed but not yet committed.
    struct Editor {
        std::function<void()> show;
        std::function<void()> flush;
    };

    void fillObjectList();
    void objectChosen(int row);
    // Shows the properties of entry `index` (0: the form), building the
    // panel anew when the entry or its kind differs from the one shown.
    void showTarget(int index);
    void rebuildPanel();
    void refreshValues();
    // Commits what the merchant typed into a field that has not yet lost
    // the focus, before that field goes away.
    void flushPending();

    void addComponentEditor(const PropertyEditorRow& row, ComponentKind kind);
    // A button that opens `choose`'s dialog; `show` puts the value on it.
    void addDialogButton(const QString& label, const QString& name,
                         void (*choose)(DialogSet&, QWidget*, ComponentEdits&, int),
                         std::function<void(QPushButton*)> show);
    void addTabOrderEditor();
    void addFormEditors();
    void addRow(const QString& label, QWidget* editor);

    // A line edit that commits on Enter and when it loses the focus, and
    // only when the merchant changed its text; `value` gives the model's text.
    QLineEdit* addLineEdit(const QString& label, const QString& name, std::function<QString()> value,
                           std::function<void(const QString&)> commit);
    // An editable list of the project's scripts; any text is accepted.
    QComboBox* addScriptChoice(const QString& label, const QString& name, std::function<QString()> value,
                               std::function<void(const QString&)> commit);

    // Typed text of a component's row, through its edit.
    void commitTyped(ComponentKey key, const QString& typed);
    void commitFormInteger(FormKey key, const QString& typed);
    // The size of the shown component's container on the design surface.
    QSize containerSize() const;

    // True while the editors built for `generation` still show the entry
    // they were built for.
    bool current(int generation) const { return generation == m_generation && m_shown >= 0; }
    const ComponentRecord& shownRecord() const;

    DesignDocument* m_document;
    DesignWindow* m_designWindow;
    ComponentEdits m_edits;
    FormEdits m_formEdits;
    QComboBox* m_objects;
    QScrollArea* m_scroll;
    QWidget* m_panel = nullptr;
    QFormLayout* m_form = nullptr;
    std::vector<Editor> m_editors;
    // The entry shown (0: the form); -1 when it is gone (deleted, or the
    // project replaced), so nothing typed for it is committed anywhere.
    int m_shown = -1;
    ComponentKind m_shownKind = ComponentKind::Label;
    // Counts the panels built; an editor of an earlier panel does nothing.
    int m_generation = 0;
    // Set while typed text is committed before the panel changes.
    bool m_flushing = false;
    // The dialogs are made at their first use and kept.
    std::unique_ptr<DialogSet> m_ownDialogs;
    DialogSet* m_dialogs;
};

}  // namespace formsmith::designer
