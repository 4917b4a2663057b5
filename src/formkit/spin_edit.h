// The order form's integer spin edit: an edit with up and down arrows whose
// limits apply only when they differ, and whose text is the value.
#pragma once

#include <QLineEdit>
#include <QWidget>

#include <cstdint>

class QToolButton;

namespace formsmith {

// Equal limits mean no limits; otherwise a value set by code, by an arrow
// or kept when the focus leaves is clamped to them. The minimum and maximum
// are stored as they are and never change the shown text. changed() fires on
// every change of the text: each keystroke, each arrow step, each setValue
// that shows a different text.
class FormSpinEdit : public QWidget {
    Q_OBJECT
public:
    explicit FormSpinEdit(QWidget* parent = nullptr);

    std::int32_t minimum() const { return m_minimum; }
    std::int32_t maximum() const { return m_maximum; }
    void setMinimum(std::int32_t minimum) { m_minimum = minimum; }
    void setMaximum(std::int32_t maximum) { m_maximum = maximum; }
    // The text read as an integer; the minimum when it is not one.
    std::int32_t value() const;
    // Shows `value` after clamping it.
    void setValue(std::int32_t value);
    // Shows `value` as it is, whatever the limits: the designer shows the
    // value its project holds.
    void showValue(std::int32_t value);
    std::int32_t clamp(std::int64_t value) const;

    QString text() const;
    bool isReadOnly() const;
    void setReadOnly(bool readOnly);
    void stepBy(int steps);
    QLineEdit* lineEdit() const { return m_edit; }

signals:
    void changed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrange();

    QLineEdit* m_edit;
    QToolButton* m_up;
    QToolButton* m_down;
    std::int32_t m_minimum = 0;
    std::int32_t m_maximum = 0;
};

}  // namespace formsmith
