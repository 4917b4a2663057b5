// The one-line input dialog, built on QInputDialog so it looks like every
// other prompt on the desktop.
#include "apps/designer/dialogs/input_box.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "apps/designer/dialogs/dialog_parts.h"

namespace formsmith::designer {

std::optional<QString> askText(QWidget* parent, const QString& caption, const QString& prompt, const QString& value) {
    // On the heap and watched: a parent closed while the box is open takes
    // the box with it.
    QPointer<QInputDialog> dialog = new QInputDialog(parent);
    dialog->setObjectName("InputBox");
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog->setWindowTitle(caption);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setLabelText(prompt);
    dialog->setTextValue(value);
    auto* field = dialog->findChild<QLineEdit*>();
    if (field != nullptr) {
        field->setObjectName("InputValue");
        // Room for a caption or a name of some length in the desktop's font.
        field->setMinimumWidth(field->fontMetrics().averageCharWidth() * 32);
        // The prompt names the field for a screen reader.
        if (auto* label = dialog->findChild<QLabel*>()) label->setBuddy(field);
    }
    keepCaptionVisible(dialog);
    const int answer = dialog->exec();
    if (dialog.isNull()) return std::nullopt;
    std::optional<QString> result;
    if (answer == QDialog::Accepted) result = dialog->textValue();
    delete dialog.data();
    return result;
}

}  // namespace formsmith::designer
