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

// A list box in a fixed-pitch font, so report columns padded with blanks
// line up. userSelected() fires when the user selects an item with the
// mouse or the keyboard, never for changes made by code.
class FormListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FormListBox(QWidget* parent = nullptr);

    QStringList items() const;
    void setItems(const QStringList& items);
    void appendItem(const QString& item);
    void removeItemAt(int index);
    int itemIndex() const;
    // An index outside the items removes the selection.
    void setItemIndex(int index);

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
class FormComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit FormComboBox(QWidget* parent = nullptr);

    QStringList items() const;
    void setItems(const QStringList& items);
    void appendItem(const QString& item);
    void removeItemAt(int index);
    int itemIndex() const { return currentIndex(); }
    // An index outside the items removes the selection.
    void setItemIndex(int index);

signals:
    void userPicked();
};

// A framed group of radio buttons laid out in 1 to 16 columns, filled
// column by column. selectionChanged() fires whenever the selected button
// changes, by the user or by code.
class FormRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit FormRadioGroup(QWidget* parent = nullptr);

    QStringList items() const;
    void appendItem(const QString& item);
    void clearItems();
    int columns() const { return m_columns; }
    // Values below 1 become 1, above 16 become 16.
    void setColumns(int columns);
    int itemIndex() const { return m_itemIndex; }
    // Below -1 counts as -1 (no button); beyond the last button selects the last.
    void setItemIndex(int index);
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
