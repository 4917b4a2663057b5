// The right-click menus of the design surface: one menu per component kind,
// built from one table, each item running a property command through the
// shared property edits and the designer's small dialogs.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <array>
#include <memory>
#include <span>

#include "apps/designer/dialogs/dialog_set.h"
#include "apps/designer/document/component_edits.h"
#include "core/project/project_model.h"

class QAction;
class QMenu;

namespace formsmith {

class DesignDocument;
class DesignWindow;
class RoomyMenuStyle;

// What a menu item does; the item's tag tells the alignment and scroll bars
// apart.
enum class MenuCommand {
    Name,
    Caption,
    Typeface,
    Colour,
    Bold,
    Alignment,
    EditText,
    MemoText,
    ReadOnly,
    ScrollBars,
    Items,
    Columns,
    MinValue,
    MaxValue,
    TabOrder,
    EventScript,
};

enum class MenuItemRole {
    Command,  // a plain item
    Check,    // an item with a check mark that follows the component
    Submenu,  // heads the Radio rows that follow it
    Radio,    // one choice of the submenu above it
};

struct MenuItemRow {
    MenuItemRole role;
    const char* text;
    const char* name;
    MenuCommand command;
    int tag = 0;  // Radio rows: 1, 2, ... in the order of the choices
};

struct ComponentMenuRow {
    ComponentKind kind;
    const char* menuName;
    // The caption of the Caption command's input box; nullptr for kinds
    // without a caption.
    const char* captionTitle;
    std::span<const MenuItemRow> items;
};

// The nine menus in kind order.
std::span<const ComponentMenuRow> componentMenuRows();

class ComponentMenus : public QObject {
    Q_OBJECT
public:
    // The menus and dialogs belong to `window` as widgets (so the dialogs
    // centre on it) and are deleted with this object.
    // The dialogs come from `dialogs`, or from a set of its own when none is given.
    ComponentMenus(DesignDocument* document, DesignWindow* window, QObject* parent = nullptr,
                   designer::DialogSet* dialogs = nullptr);
    ~ComponentMenus() override;

    // Selects component `index` (1-based), sets the check marks after it
    // and shows its kind's menu at `globalPos`.
    void popup(int index, QPoint globalPos);

    QMenu* menu(ComponentKind kind) const;
    // The component the last menu was opened on.
    int component() const { return m_index; }

private:
    void buildMenu(const ComponentMenuRow& row);
    // Opening a submenu checks the current choice and counts as a change.
    void submenuShown(ComponentKind kind, MenuCommand command);
    void run(ComponentKind kind, MenuCommand command, int tag, bool checked);
    // True while the project the menu was opened over is still the open one
    // and entry `index` exists and is of `kind`.
    bool holds(int index, ComponentKind kind) const;

    void askName();
    void askCaption(ComponentKind kind);
    void askEditText();
    void askColumns();
    void askLimit(bool upper);
    void askTabOrder();
    // The action of `command` with `tag` in `kind`'s menu, or nullptr.
    QAction* action(ComponentKind kind, MenuCommand command, int tag = 0) const;

    DesignDocument* m_document;
    DesignWindow* m_window;
    ComponentEdits m_edits;
    int m_index = 0;
    int m_menuReset = -1;  // the document's reset count when the menu opened
    // Outlives the menus that use it: they are deleted first.
    std::unique_ptr<RoomyMenuStyle> m_style;
    std::array<QPointer<QMenu>, 10> m_menus{};  // [kind code]
    std::unique_ptr<designer::DialogSet> m_ownDialogs;
    designer::DialogSet* m_dialogs;
};

}  // namespace formsmith
