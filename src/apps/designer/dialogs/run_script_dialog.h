// The script choice dialog: a script name chosen from the project's scripts
// or typed. The caller decides what an empty or unknown name means.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QShowEvent;

namespace formsmith::designer {

class RunScriptDialog : public QDialog {
    Q_OBJECT
public:
    explicit RunScriptDialog(QWidget* parent = nullptr);

    // Replaces the list by `names`, sorted, and empties the field.
    void setScriptNames(const QStringList& names);
    // The text the field starts with.
    void setText(const QString& text);
    // The field's text as it stood on Ok, whether chosen or typed, also
    // empty or naming no script; empty after Cancel, Esc or the close box.
    QString result() const { return m_result; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_names = nullptr;
    QString m_result;
};

}  // namespace formsmith::designer
