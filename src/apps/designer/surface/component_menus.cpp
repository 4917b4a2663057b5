// The nine component menus: the table, the menus built from it, and the
// commands, each asking through its dialog and changing the project through
// the property edits.
#include "apps/designer/surface/component_menus.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QProxyStyle>

#include "apps/designer/dialogs/dialog_set.h"
#include "apps/designer/dialogs/input_box.h"
#include "apps/designer/dialogs/property_dialogs.h"
#include "apps/designer/document/design_document.h"
#include "apps/designer/document/property_editors.h"
#include "apps/designer/surface/design_window.h"
#include "formkit/platform_qt.h"

namespace formsmith {

namespace {

using qtplatform::qstr;
using R = MenuItemRole;
using C = MenuCommand;

// clang-format off
constexpr MenuItemRow kLabelItems[] = {
    {R::Command, "&Name...", "Name1", C::Name},
    {R::Command, "&Caption...", "Caption1", C::Caption},
    {R::Command, "&Typeface...", "Typeface1", C::Typeface},
    {R::Command, "C&olor...", "Color2", C::Colour},
    {R::Check, "&Bold", "Bold1", C::Bold},
    {R::Submenu, "&Alignment", "Alignment1", C::Alignment},
    {R::Radio, "&Left", "Left1", C::Alignment, 1},
    {R::Radio, "&Right", "Right1", C::Alignment, 2},
    {R::Radio, "&Center", "Center1", C::Alignment, 3},
    {R::Command, "T&ab order...", "Taborder1", C::TabOrder},
};
// The Edit menu has no Caption command, so its row in kMenus gives no caption title. action()
// finds an item by its object name inside its kind's menu, so each name must be unique within its
// own table.
constexpr MenuItemRow kEditItems[] = {
    {R::Command, "&Name...", "Name2", C::Name},
    {R::Command, "&Text...", "Text1", C::EditText},
    {R::Check, "&Readonly", "Readonly1", C::ReadOnly},
    {R::Command, "T&ab order...", "Taborder2", C::TabOrder},
    {R::Command, "OnExit &script...", "Script1", C::EventScript},
};
// Memo Text uses MemoText, which run() sends to the lines dialog, not to the one-line input box
// used by Edit's Text. The four Scrollbars choices carry tags 1 to 4, which scrollBarsOfTag and
// tagOf(ScrollBars) translate.
constexpr MenuItemRow kMemoItems[] = {
    {R::Command, "&Name...", "Name3", C::Name},
    {R::Command, "&Text...", "Text2", C::MemoText},
    {R::Check, "&Readonly", "Readonly2", C::ReadOnly},
    {R::Submenu, "&Scrollbars", "Scrollbars1", C::ScrollBars},
    {R::Radio, "&None", "None1", C::ScrollBars, 1},
    {R::Radio, "&Horizontal", "Horizontal1", C::ScrollBars, 2},
    {R::Radio, "&Vertical", "Vertical1", C::ScrollBars, 3},
    {R::Radio, "&Both", "Both1", C::ScrollBars, 4},
    {R::Command, "T&ab order...", "Taborder3", C::TabOrder},
    {R::Command, "OnExit s&cript...", "Script2", C::EventScript},
};
// The Button table has only plain commands. With no Check rows, popup() finds no Bold or ReadOnly
// action here and sets no marks.
constexpr MenuItemRow kButtonItems[] = {
    {R::Command, "&Name...", "Name4", C::Name},
    {R::Command, "&Caption...", "Caption2", C::Caption},
    {R::Command, "&Tab order...", "Taborder4", C::TabOrder},
    {R::Command, "OnClick &script...", "Script3", C::EventScript},
};
// The Caption command here titles its input box with this kind's captionTitle from kMenus.
constexpr MenuItemRow kCheckBoxItems[] = {
    {R::Command, "&Name...", "Name5", C::Name},
    {R::Command, "&Caption...", "Caption3", C::Caption},
    {R::Command, "&Tab order...", "Taborder5", C::TabOrder},
    {R::Command, "OnClick &script...", "Script4", C::EventScript},
};
// Items shares the lines dialog with MemoText. The list box has no caption title, and its table
// has no Caption row.
constexpr MenuItemRow kListBoxItems[] = {
    {R::Command, "&Name...", "Name6", C::Name},
    {R::Command, "&Items...", "Items1", C::Items},
    {R::Command, "&Tab order...", "Taborder6", C::TabOrder},
    {R::Command, "OnClick &script...", "Script5", C::EventScript},
};
// The combo box table differs from the list box only in its object names and the event named in
// its script item.
constexpr MenuItemRow kComboBoxItems[] = {
    {R::Command, "&Name...", "Name7", C::Name},
    {R::Command, "&Items...", "Items2", C::Items},
    {R::Command, "&Tab order...", "Taborder7", C::TabOrder},
    {R::Command, "OnChange &script...", "Script6", C::EventScript},
};
// Columns shows the current column count as a number, and the typed text goes unparsed to the
// property edits.
constexpr MenuItemRow kRadioGroupItems[] = {
    {R::Command, "&Name...", "Name8", C::Name},
    {R::Command, "&Caption...", "Caption4", C::Caption},
    {R::Command, "C&olumns...", "Columns1", C::Columns},
    {R::Command, "&Items...", "Items3", C::Items},
    {R::Command, "&Tab order...", "Taborder8", C::TabOrder},
    {R::Command, "OnClick &script...", "Script7", C::EventScript},
};
// MinValue and MaxValue both reach askLimit(), told apart by its `upper` flag.
constexpr MenuItemRow kSpinEditItems[] = {
    {R::Command, "&Name...", "Name9", C::Name},
    {R::Command, "&MinValue...", "MinValue1", C::MinValue},
    {R::Command, "Ma&xValue...", "MaxValue1", C::MaxValue},
    {R::Command, "&Tab order...", "Taborder9", C::TabOrder},
    {R::Command, "OnChange &script...", "Script8", C::EventScript},
};

// The constructor builds one menu per row in this order, and each menu is stored at its kind's
// code. A null captionTitle makes askCaption() return without asking, so a kind that gains a
// Caption row also needs a title here.
constexpr ComponentMenuRow kMenus[] = {
    {ComponentKind::Label, "LabelPopup", "Label", kLabelItems},
    {ComponentKind::Edit, "EditPopup", nullptr, kEditItems},
    {ComponentKind::Memo, "MemoPopup", nullptr, kMemoItems},
    {ComponentKind::Button, "ButtonPopup", "Button", kButtonItems},
    {ComponentKind::CheckBox, "CheckBoxPopup", "CheckBox", kCheckBoxItems},
    {ComponentKind::ListBox, "ListBoxPopup", nullptr, kListBoxItems},
    {ComponentKind::ComboBox, "ComboBoxPopup", nullptr, kComboBoxItems},
    {ComponentKind::RadioGroup, "RadioGroupPopup", "RadioGroup", kRadioGroupItems},
    {ComponentKind::SpinEdit, "SpinEditPopup", nullptr, kSpinEditItems},
};
// clang-format on

const ComponentMenuRow* menuRowOf(ComponentKind kind) {
    // A linear search over the rows, where the first row of the kind wins. A kind with no row
    // gives nullptr, which action() and askCaption() check for.
    for (const ComponentMenuRow& row : kMenus)
        if (row.kind == kind) return &row;
    return nullptr;
}

// The radio items' tags count the choices from 1, in the order of the enums.
Alignment alignmentOfTag(int tag) {
    // Any tag other than 2 or 3 falls back to Left. This includes 0, the tag of every non-radio
    // row.
    switch (tag) {
    case 2:
        return Alignment::Right;
    case 3:
        return Alignment::Center;
    default:
        return Alignment::Left;
    }
}

int tagOf(Alignment alignment) {
    switch (alignment) {
    case Alignment::Left:
        return 1;
    case Alignment::Right:
        return 2;
    case Alignment::Center:
        return 3;
    }
    // Reached only by a value outside the listed enumerators. It maps to the first choice, as
    // alignmentOfTag does for unknown tags.
    return 1;
}

// Tags 2, 3 and 4 pick Horizontal, Vertical and Both, and anything else, 0 included, gives None.
ScrollBars scrollBarsOfTag(int tag) {
    switch (tag) {
    case 2:
        return ScrollBars::Horizontal;
    case 3:
        return ScrollBars::Vertical;
    case 4:
        return ScrollBars::Both;
    default:
        return ScrollBars::None;
    }
}

int tagOf(ScrollBars scrollBars) {
    switch (scrollBars) {
    case ScrollBars::None:
        return 1;
    case ScrollBars::Horizontal:
        return 2;
    case ScrollBars::Vertical:
        return 3;
    case ScrollBars::Both:
        return 4;
    }
    // As for alignment, a value outside the enumerators maps to tag 1, the None choice.
    return 1;
}

// The dynamic property each action carries its row's tag under. Within this file the tag reaches
// run() through the lambda's capture, not through this property.
const char* const kTagProperty = "tag";

}  // namespace

// Qt's Fusion style draws a menu item's check column wider than it sizes the
// item for once the font is large (the column grows with the item's height),
// so the widest text of a menu would be cut short in the middle. Half an
// item's height more room keeps every text whole at any size. The menus
// otherwise look as the application's own style draws them.
class RoomyMenuStyle : public QProxyStyle {
public:
    // The proxy wraps a fresh style created from the name of the application's current style, not
    // the application's style object itself.
    RoomyMenuStyle() : QProxyStyle(QApplication::style()->name()) {}

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize needed = QProxyStyle::sizeFromContents(type, option, size, widget);
        // Only menu items are widened, by half their own height. An item 30 pixels high and 200
        // wide becomes 215 wide.
        if (type == CT_MenuItem) needed.rwidth() += needed.height() / 2;
        return needed;
    }
};

// The span views the static table, so it stays valid for the whole program.
std::span<const ComponentMenuRow> componentMenuRows() { return kMenus; }

// m_dialogs is set after m_ownDialogs because the header declares it later. Swapping those
// declarations would make it read an unset pointer when no set is given. m_style exists before the
// body builds the menus that use it.
ComponentMenus::ComponentMenus(DesignDocument* document, DesignWindow* window, QObject* parent,
                               designer::DialogSet* dialogs)
    : QObject(parent),
      m_document(document),
      m_window(window),
      m_edits(document),
      m_style(std::make_unique<RoomyMenuStyle>()),
      m_ownDialogs(dialogs ? nullptr : std::make_unique<designer::DialogSet>(window)),
      m_dialogs(dialogs ? dialogs : m_ownDialogs.get()) {
    for (const ComponentMenuRow& row : kMenus) buildMenu(row);
}

// A QPointer whose menu was already deleted with the window yields nullptr, and deleting nullptr
// does nothing.
ComponentMenus::~ComponentMenus() {
    // The window may have taken its child widgets with it already.
    for (const QPointer<QMenu>& menu : m_menus) delete menu.data();
}

void ComponentMenus::buildMenu(const ComponentMenuRow& row) {
    // The menu is a child widget of the window, and setStyle() does not take the style, which is
    // why m_style keeps it alive.
    auto* menu = new QMenu(m_window);
    menu->setObjectName(row.menuName);
    menu->setStyle(m_style.get());
    m_menus[static_cast<std::size_t>(row.kind)] = menu;
    QMenu* submenu = nullptr;
    QActionGroup* choices = nullptr;
    for (const MenuItemRow& item : row.items) {
        // A Submenu row opens a new submenu and choice group, and every Radio row after it goes
        // there until the next Submenu row. A Radio row therefore needs a Submenu row above it in
        // the table.
        if (item.role == MenuItemRole::Submenu) {
            submenu = menu->addMenu(item.text);
            submenu->setStyle(m_style.get());
            submenu->setObjectName(QString::fromLatin1(item.name) + "Menu");
            // The submenu's own item takes the row's name, so action() skips Submenu rows to avoid
            // returning this item.
            submenu->menuAction()->setObjectName(item.name);
            // A QActionGroup is exclusive by default, so checking one choice clears the others.
            // The group is owned by the submenu.
            choices = new QActionGroup(submenu);
            // Kind and command are captured so submenuShown() knows which property's current value
            // to mark.
            connect(submenu, &QMenu::aboutToShow, this,
                    [this, kind = row.kind, command = item.command] { submenuShown(kind, command); });
            continue;
        }
        QMenu* into = item.role == MenuItemRole::Radio ? submenu : menu;
        QAction* action = into->addAction(item.text);
        action->setObjectName(item.name);
        // Rows without a tag store 0.
        action->setProperty(kTagProperty, item.tag);
        if (item.role == MenuItemRole::Check) action->setCheckable(true);
        if (item.role == MenuItemRole::Radio) {
            action->setCheckable(true);
            choices->addAction(action);
            // The first choice carries the mark until a submenu is opened on a
            // component.
            action->setChecked(item.tag == 1);
        }
        // For a Check item, `checked` is the state after the click. For a choice in an exclusive
        // group, it is true. run() uses it only for Bold and ReadOnly.
        connect(action, &QAction::triggered, this,
                [this, kind = row.kind, command = item.command, tag = item.tag](bool checked) {
                    run(kind, command, tag, checked);
                });
    }
}

QMenu* ComponentMenus::menu(ComponentKind kind) const {
    const auto code = static_cast<std::size_t>(kind);
    // A kind code past the array gives nullptr, as does a menu already deleted.
    return code < m_menus.size() ? m_menus[code].data() : nullptr;
}

// findChild searches recursively, so Radio actions inside a submenu are found too. The default tag
// 0 matches Command and Check rows, and a choice needs its tag of 1 or more.
QAction* ComponentMenus::action(ComponentKind kind, MenuCommand command, int tag) const {
    const ComponentMenuRow* row = menuRowOf(kind);
    QMenu* owner = menu(kind);
    if (row == nullptr || owner == nullptr) return nullptr;
    for (const MenuItemRow& item : row->items)
        if (item.command == command && item.tag == tag && item.role != MenuItemRole::Submenu)
            return owner->findChild<QAction*>(item.name);
    return nullptr;
}

// The index is 1-based, and an out-of-range index or a kind without a menu shows nothing and
// leaves m_index alone.
void ComponentMenus::popup(int index, QPoint globalPos) {
    if (index < 1 || index > m_document->componentCount()) return;
    const ComponentRecord& record = m_document->component(index);
    QMenu* shown = menu(record.kind);
    if (shown == nullptr) return;
    m_index = index;
    // This reset count lets holds() notice that another project replaced this one while the menu
    // or a dialog was open.
    m_menuReset = m_document->resetCount();
    m_document->setSelected(index);
    // The check marks are shared by every component of a kind, so they are reset from this record
    // before each showing. Otherwise they would keep the last component's state.
    if (QAction* bold = action(record.kind, MenuCommand::Bold)) bold->setChecked(record.bold);
    if (QAction* readOnly = action(record.kind, MenuCommand::ReadOnly)) readOnly->setChecked(record.readOnly);
    shown->popup(globalPos);
}

void ComponentMenus::submenuShown(ComponentKind kind, MenuCommand command) {
    if (!holds(m_index, kind)) return;
    const ComponentRecord& record = m_document->component(m_index);
    const bool alignment = command == MenuCommand::Alignment;
    // The command picks which property's tag is looked up. A label aligned Center gives tag 3, so
    // Center1 is checked and the group clears Left1 and Right1.
    const int tag = alignment ? tagOf(record.align) : tagOf(record.scrollBars);
    if (QAction* current = action(kind, command, tag)) current->setChecked(true);
    // Merely opening the choices counts as a change of the project, though
    // there is nothing to undo.
    m_document->markModified();
}

bool ComponentMenus::holds(int index, ComponentKind kind) const {
    // Short-circuit order matters here: component(index) is read only after the reset count and
    // bounds checks pass.
    return m_menuReset == m_document->resetCount() && index >= 1 && index <= m_document->componentCount() &&
           m_document->component(index).kind == kind;
}

void ComponentMenus::run(ComponentKind kind, MenuCommand command, int tag, bool checked) {
    // The menu acts on the component it was opened on, as long as that
    // entry is still one of the menu's kind.
    if (!holds(m_index, kind)) return;
    // Caption passes the kind so the input box gets that kind's title. Alignment and ScrollBars
    // turn the captured tag into their enum, and Bold and ReadOnly apply `checked` directly.
    switch (command) {
    case MenuCommand::Name:
        askName();
        break;
    case MenuCommand::Caption:
        askCaption(kind);
        break;
    case MenuCommand::Typeface:
        designer::chooseTypeface(*m_dialogs, m_window, m_edits, m_index);
        break;
    case MenuCommand::Colour:
        designer::chooseColour(*m_dialogs, m_window, m_edits, m_index);
        break;
    case MenuCommand::Bold:
        m_edits.setBold(m_index, checked);
        break;
    case MenuCommand::Alignment:
        m_edits.setAlignment(m_index, alignmentOfTag(tag));
        break;
    case MenuCommand::EditText:
        askEditText();
        break;
    // Memo text and the items of the list, combo and radio group all go through the lines dialog.
    case MenuCommand::MemoText:
    case MenuCommand::Items:
        designer::chooseLines(*m_dialogs, m_window, m_edits, m_index);
        break;
    case MenuCommand::ReadOnly:
        m_edits.setReadOnly(m_index, checked);
        break;
    case MenuCommand::ScrollBars:
        m_edits.setScrollBars(m_index, scrollBarsOfTag(tag));
        break;
    case MenuCommand::Columns:
        askColumns();
        break;
    case MenuCommand::MinValue:
        askLimit(false);
        break;
    case MenuCommand::MaxValue:
        askLimit(true);
        break;
    case MenuCommand::TabOrder:
        askTabOrder();
        break;
    case MenuCommand::EventScript:
        designer::chooseEventScript(*m_dialogs, m_window, m_edits, m_index);
        break;
    }
}

// --- the commands ---------------------------------------------------------
// Each command asks first; while its dialog is open the project may change
// under it (an undo from another window, another project opened), so the
// answer is applied only while it still belongs to the entry it was asked
// for: the same project, the entry still there as the same kind.

void ComponentMenus::askName() {
    // The index and the asked state are taken before the dialog opens, so the answer is checked
    // against, and applied to, the entry that was asked about.
    const int index = m_index;
    const DesignDocument::Asked asked = m_document->asked(index);
    const auto name = designer::askText(m_window, QStringLiteral("Component name"), QStringLiteral("Enter new name:"),
                                        qstr(m_document->component(index).name));
    // A cancelled box gives no value and changes nothing. So does an answer whose entry no longer
    // matches what was asked.
    if (!name || !m_document->stillAsked(asked)) return;
    // rename() returns an empty text on success; otherwise it returns the reason, shown as an
    // error box.
    const QString refused = m_edits.rename(index, *name);
    if (!refused.isEmpty()) qtplatform::showMessageBox(qtplatform::BoxKind::Error, refused, m_window);
}

void ComponentMenus::askCaption(ComponentKind kind) {
    const ComponentMenuRow* row = menuRowOf(kind);
    // Only kinds with a caption title ask; the others return without a dialog.
    if (row == nullptr || row->captionTitle == nullptr) return;
    const int index = m_index;
    const DesignDocument::Asked asked = m_document->asked(index);
    const auto caption =
        designer::askText(m_window, QString::fromLatin1(row->captionTitle), QStringLiteral("Enter new caption:"),
                          qstr(m_document->component(index).caption));
    if (caption && m_document->stillAsked(asked)) m_edits.setCaption(index, *caption);
}

void ComponentMenus::askEditText() {
    const int index = m_index;
    const DesignDocument::Asked asked = m_document->asked(index);
    const auto text = designer::askText(m_window, QStringLiteral("Edit"), QStringLiteral("Enter new text:"),
                                        qstr(m_document->component(index).text));
    if (text && m_document->stillAsked(asked)) m_edits.setText(index, *text);
}

void ComponentMenus::askColumns() {
    const int index = m_index;
    const DesignDocument::Asked asked = m_document->asked(index);
    const auto typed =
        designer::askText(m_window, QStringLiteral("RadioGroup"), QStringLiteral("Enter number of columns:"),
                          QString::number(m_document->component(index).columns));
    // The typed text goes to the edits as it stands, so its parsing and range rules live there.
    if (typed && m_document->stillAsked(asked)) m_edits.setColumns(index, *typed);
}

void ComponentMenus::askLimit(bool upper) {
    const int index = m_index;
    const DesignDocument::Asked asked = m_document->asked(index);
    const ComponentRecord& record = m_document->component(index);
    // The prompt and the starting value follow `upper`: the maximum for true, the minimum for
    // false.
    const auto typed = designer::askText(m_window, QStringLiteral("SpinEdit"),
                                         upper ? QStringLiteral("Enter maximum value (0 for none):")
                                               : QStringLiteral("Enter minimum value (0 for none):"),
                                         QString::number(upper ? record.maxValue : record.minValue));
    if (typed && m_document->stillAsked(asked)) m_edits.setLimit(index, upper, *typed);
}

void ComponentMenus::askTabOrder() {
    const int index = m_index;
    const DesignDocument::Asked asked = m_document->asked(index);
    const auto typed = designer::askText(m_window, QStringLiteral("Tab Order"), QStringLiteral("New order:"),
                                         QString::number(m_document->tabPosition(index)));
    if (typed && m_document->stillAsked(asked)) m_edits.setTabOrder(index, *typed);
}

}  // namespace formsmith
