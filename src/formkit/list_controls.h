// The order form's item controls: list box, drop-down list and radio group,
// each with an item list, a selected index (-1 for none) and a signal for
// the user's choice.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QList>
#include <QListWidget>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace formsmith {

// What the three item controls share: an item list and a selected index,
// -1 for none. Scripts and the form builder reach any of them through this
// face; each control keeps its own selection rules.
class ItemControl {
public:
    virtual ~ItemControl() = default;

    virtual QStringList items() const = 0;
    virtual int itemCount() const = 0;
    // Replaces every item.
    virtual void setItems(const QStringList& items) = 0;
    virtual void appendItem(const QString& item) = 0;
    // An index outside the items changes nothing.
    virtual void removeItemAt(int index) = 0;
    virtual int itemIndex() const = 0;
    virtual void setItemIndex(int index) = 0;

protected:
    ItemControl() = default;
    ItemControl(const ItemControl&) = default;
    ItemControl& operator=(const ItemControl&) = default;
};

// The item face of a list box, drop-down list or radio group; null for any
// other control.
ItemControl* itemControl(QWidget* control);
const ItemControl* itemControl(const QWidget* control);

// True for list boxes and drop-down lists, whose items scripts change and
// whose items count toward the form's item limits.
bool isItemList(const QWidget* control);

// A list box in a fixed-pitch font, so report columns padded with blanks
// line up. userSelected() fires when the user selects an item with the
// mouse or the keyboard, never for changes made by code.
class FormListBox : public QListWidget, public ItemControl {
    Q_OBJECT
public:
    explicit FormListBox(QWidget* parent = nullptr);

    QStringList items() const override;
    int itemCount() const override { return count(); }
    void setItems(const QStringList& items) override;
    void appendItem(const QString& item) override;
    void removeItemAt(int index) override;
    int itemIndex() const override;
    // An index outside the items removes the selection.
    void setItemIndex(int index) override;

signals:
    void userSelected();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// A drop-down list: the user picks an item but cannot type. Appending to a
// list with no selection keeps it without one. userPicked() fires for the
// user's picks only.
class FormComboBox : public QComboBox, public ItemControl {
    Q_OBJECT
public:
    explicit FormComboBox(QWidget* parent = nullptr);

    QStringList items() const override;
    int itemCount() const override { return count(); }
    void setItems(const QStringList& items) override;
    void appendItem(const QString& item) override;
    void removeItemAt(int index) override;
    int itemIndex() const override { return currentIndex(); }
    // An index outside the items removes the selection.
    void setItemIndex(int index) override;

signals:
    void userPicked();
};

// A framed group of radio buttons laid out in 1 to 16 columns, filled
// column by column. selectionChanged() fires whenever the selected button
// changes, by the user or by code.
class FormRadioGroup : public QGroupBox, public ItemControl {
    Q_OBJECT
public:
    explicit FormRadioGroup(QWidget* parent = nullptr);

    QStringList items() const override;
    int itemCount() const override { return static_cast<int>(m_buttons.size()); }
    // Replaces the buttons; the new ones start with none selected.
    void setItems(const QStringList& items) override;
    void appendItem(const QString& item) override;
    // Removes a button; the selection stays on the button it was on, and is
    // gone when that button goes.
    void removeItemAt(int index) override;
    void clearItems();
    int columns() const { return m_columns; }
    // Values below 1 become 1, above 16 become 16.
    void setColumns(int columns);
    int itemIndex() const override { return m_itemIndex; }
    // Below -1 counts as -1 (no button); beyond the last button selects the last.
    void setItemIndex(int index) override;
    QList<QRadioButton*> buttons() const { return m_buttons; }

signals:
    void selectionChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buttonToggled(int id, bool checked);
    void arrangeButtons();

    QButtonGroup* m_group;
    QList<QRadioButton*> m_buttons;
    int m_columns = 1;
    int m_itemIndex = -1;
};

inline constexpr int kMaxRadioColumns = 16;

}  // namespace formsmith
