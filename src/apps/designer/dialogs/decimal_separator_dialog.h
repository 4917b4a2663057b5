// The decimal separator dialog: the character the finished form uses for
// numbers, 0 for a period and 1 for a comma.
#pragma once

#include <QDialog>

class QButtonGroup;

namespace formsmith::designer {

class DecimalSeparatorDialog : public QDialog {
    Q_OBJECT
public:
    explicit DecimalSeparatorDialog(QWidget* parent = nullptr);

    // 0 "Period", 1 "Comma"; any other value checks neither.
    void setChoice(int choice);
    // The checked item, -1 when neither is. A click counts at once, so the
    // choice stands however the dialog is closed.
    int choice() const;

private:
    QButtonGroup* m_group = nullptr;
};

}  // namespace formsmith::designer
