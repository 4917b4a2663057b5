// List box, drop-down list and radio group with the order form's selection
// rules and user-choice signals.
#include "formkit/list_controls.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

#include "formkit/accessibility.h"
#include "formkit/platform_qt.h"

namespace formsmith {

// Null when `control` is null or is not an ItemControl.
ItemControl* itemControl(QWidget* control) { return dynamic_cast<ItemControl*>(control); }

const ItemControl* itemControl(const QWidget* control) { return dynamic_cast<const ItemControl*>(control); }

// A radio group is not an item list here.
bool isItemList(const QWidget* control) {
    return qobject_cast<const FormListBox*>(control) || qobject_cast<const FormComboBox*>(control);
}

FormListBox::FormListBox(QWidget* parent) : QListWidget(parent) {
    // Single selection keeps itemIndex to at most one row.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFont(qtplatform::listBoxFont());
    setUniformItemSizes(true);
}

QStringList FormListBox::items() const {
    QStringList result;
    result.reserve(count());
    for (int i = 0; i < count(); ++i) result << item(i)->text();
    return result;
}

void FormListBox::setItems(const QStringList& items) {
    clear();
    addItems(items);
}

void FormListBox::appendItem(const QString& item) { addItem(item); }

void FormListBox::removeItemAt(int index) {
    if (index >= 0 && index < count()) delete takeItem(index);
}

int FormListBox::itemIndex() const {
    const QListWidgetItem* current = currentItem();
    // A current row that is not selected, as after clearSelection, reads as -1.
    return current && current->isSelected() ? currentRow() : -1;
}

void FormListBox::setItemIndex(int index) {
    if (index >= 0 && index < count()) {
        setCurrentRow(index);
    } else {
        // Both calls are needed so that itemIndex reads -1 afterwards.
        setCurrentRow(-1);
        clearSelection();
    }
}

void FormListBox::mousePressEvent(QMouseEvent* event) {
    QListWidget::mousePressEvent(event);
    // A press on an item selects it, even the one already selected.
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint())) emit userSelected();
}

void FormListBox::mouseMoveEvent(QMouseEvent* event) {
    // A drag across items moves the selection; only an actual change emits. setItemIndex bypasses
    // these handlers and emits no userSelected.
    const int before = itemIndex();
    QListWidget::mouseMoveEvent(event);
    if (itemIndex() != before) emit userSelected();
}

void FormListBox::keyPressEvent(QKeyEvent* event) {
    const int before = itemIndex();
    QListWidget::keyPressEvent(event);
    if (itemIndex() != before) emit userSelected();
}

FormComboBox::FormComboBox(QWidget* parent) : QComboBox(parent) {
    installFormAccessibility();
    setEditable(false);
    // activated fires only when the user chooses an item, even the current one, never on
    // setCurrentIndex.
    connect(this, &QComboBox::activated, this, &FormComboBox::userPicked);
}

QStringList FormComboBox::items() const {
    QStringList result;
    result.reserve(count());
    for (int i = 0; i < count(); ++i) result << itemText(i);
    return result;
}

void FormComboBox::setItems(const QStringList& items) {
    // clear leaves the index at -1, so appendItem keeps nothing selected.
    clear();
    for (const QString& item : items) appendItem(item);
}

void FormComboBox::appendItem(const QString& item) {
    // Qt selects the first item added to an empty box; the order form's
    // lists keep "nothing selected" until something selects an item.
    const int before = currentIndex();
    addItem(item);
    // A box that already had a selection keeps it.
    if (before < 0) setCurrentIndex(-1);
}

void FormComboBox::removeItemAt(int index) {
    if (index >= 0 && index < count()) removeItem(index);
}

void FormComboBox::setItemIndex(int index) { setCurrentIndex(index >= 0 && index < count() ? index : -1); }

FormRadioGroup::FormRadioGroup(QWidget* parent) : QGroupBox(parent), m_group(new QButtonGroup(this)) {
    m_group->setExclusive(true);
    // idToggled reports both the button unchecked and the one checked; buttonToggled keeps only
    // the checked one.
    connect(m_group, &QButtonGroup::idToggled, this, &FormRadioGroup::buttonToggled);
}

QStringList FormRadioGroup::items() const {
    QStringList result;
    for (const QRadioButton* button : m_buttons) result << button->text();
    return result;
}

void FormRadioGroup::appendItem(const QString& item) {
    auto* button = new QRadioButton(item, this);
    // The id is the button's position, so it equals its index in m_buttons and in m_itemIndex.
    m_group->addButton(button, static_cast<int>(m_buttons.size()));
    m_buttons << button;
    arrangeButtons();
    // Needed because buttons added to an already visible group start hidden.
    button->show();
}

void FormRadioGroup::setItems(const QStringList& items) {
    clearItems();
    for (const QString& item : items) appendItem(item);
}

void FormRadioGroup::removeItemAt(int index) {
    if (index < 0 || index >= itemCount()) return;
    // The buttons are rebuilt from the texts so that each id stays equal to its position.
    QStringList rest = items();
    rest.removeAt(index);
    const int selected = m_itemIndex;
    {
        // Rebuilding the buttons is not a change of selection by itself.
        const QSignalBlocker quiet(this);
        setItems(rest);
        // For example, with a, b, c and c selected, removing a leaves b, c with index 1 selected.
        if (selected >= 0 && selected != index) setItemIndex(selected > index ? selected - 1 : selected);
    }
    // Only the removal of the selected item signals, after the blocker has ended.
    if (selected == index) emit selectionChanged();
}

void FormRadioGroup::clearItems() {
    // Emits only if something was selected.
    const bool hadSelection = m_itemIndex >= 0;
    m_itemIndex = -1;
    qDeleteAll(m_buttons);
    m_buttons.clear();
    if (hadSelection) emit selectionChanged();
}

void FormRadioGroup::setColumns(int columns) {
    // A value of 0 or less becomes 1, which keeps the division in arrangeButtons defined.
    m_columns = std::clamp(columns, 1, kMaxRadioColumns);
    arrangeButtons();
}

void FormRadioGroup::setItemIndex(int index) {
    const int count = static_cast<int>(m_buttons.size());
    // Below -1 clamps to -1 and past the end to the last button: with 3 buttons, 7 gives 2. With
    // no buttons, count - 1 is -1.
    index = std::max(index, -1);
    if (index >= count) index = count - 1;
    if (index == m_itemIndex) return;
    if (index >= 0) {
        m_buttons[index]->setChecked(true);  // buttonToggled records it and signals
        return;
    }
    // An exclusive group cannot uncheck its last button; lift that briefly.
    m_group->setExclusive(false);
    m_buttons[m_itemIndex]->setChecked(false);
    m_group->setExclusive(true);
    m_itemIndex = -1;
    emit selectionChanged();
}

void FormRadioGroup::buttonToggled(int id, bool checked) {
    // The uncheck of the previous button is ignored; the newly checked one records the index.
    if (!checked || id == m_itemIndex) return;
    m_itemIndex = id;
    emit selectionChanged();
}

void FormRadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    arrangeButtons();
}

void FormRadioGroup::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    // A font change alters the caption height the rows start under.
    if (event->type() == QEvent::FontChange) arrangeButtons();
}

void FormRadioGroup::arrangeButtons() {
    if (m_buttons.isEmpty()) return;
    // Buttons fill the columns top to bottom, the rows sharing the height
    // below the caption and the spare pixels split above and below.
    const int count = static_cast<int>(m_buttons.size());
    // A ceiling division: 7 buttons in 3 columns give 3 per column.
    const int perColumn = (count + m_columns - 1) / m_columns;
    const int captionHeight = QFontMetrics(font()).height();
    const int buttonWidth = std::max(0, (width() - 10) / m_columns);
    const int available = std::max(0, height() - captionHeight - 5);
    const int buttonHeight = available / perColumn;
    // For example, height 100 and caption 16 give available 79 and, over 3 rows, 26 each. The
    // remainder of 1 halves to 0, so the top is 17.
    const int topMargin = captionHeight + 1 + (available % perColumn) / 2;
    for (int i = 0; i < count; ++i) {
        // Column is i / perColumn and row is i % perColumn, offset 8 px from the left.
        m_buttons[i]->setGeometry((i / perColumn) * buttonWidth + 8, (i % perColumn) * buttonHeight + topMargin,
                                  buttonWidth, buttonHeight);
    }
}

}  // namespace formsmith
