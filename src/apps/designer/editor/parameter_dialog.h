// One parameter dialog of the script editor, built from its DialogFamily
// row: fields in tab order, Ok and Cancel, the fixed or help text. It takes
// presets in and gives the parameters out; it never touches the script.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <vector>

#include "apps/designer/editor/dialog_families.h"

class QComboBox;
class QLabel;
class QShowEvent;

namespace formsmith {

class ParameterField;

// The editor's message boxes: an error ("ErrorBox") or information
// ("InformationBox") under the designer's name, parented to `parent`.
void showEditorMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text);

class ParameterDialog : public QDialog {
    Q_OBJECT
public:
    ParameterDialog(const DialogRow& row, QWidget* parent);
    ~ParameterDialog() override;

    const DialogRow& row() const { return m_row; }

    // The caption and help label for the commands whose dialog carries the
    // command's name (the command as the line writes it).
    void setCommand(const QString& caption, const QString& help);
    // The entries of each computed choice list, before presetting.
    void setChoices(ChoiceList list, const QStringList& entries);
    // Sets every field from `parameters`, as written in a line: a variable or
    // choice field chooses the entry equal to its parameter in any letter
    // case; a value field shows a quoted parameter's inner text as typed.
    // A parameter that fits no entry stays as written in an entry of its own
    // (nothing is dropped), except in the required field, which then shows
    // no choice.
    void preset(const QStringList& parameters);

    // The parameters as the line writes them, after Ok; empty after Cancel.
    QStringList parameters() const { return m_result; }
    // The name Ok checks the parameters against (how the line reads back).
    void setCommandName(const QString& name) { m_commandName = name; }

    QComboBox* field(int index) const;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    const DialogRow& m_row;
    std::vector<ParameterField*> m_fields;
    QLabel* m_help = nullptr;
    QStringList fieldParameters() const;

    QString m_commandName;
    QStringList m_result;
    QStringList m_choices[8];
};

}  // namespace formsmith
