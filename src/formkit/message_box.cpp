// Builds and shows the programs' message boxes.
#include "formkit/message_box.h"

namespace formsmith::qtplatform {

// Only names and buttons the spec actually sets are applied, so an empty object name or NoButton
// leaves Qt's own choice in place.
std::unique_ptr<QMessageBox> makeMessageBox(const MessageBoxSpec& spec, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(spec.icon, spec.title, spec.text, spec.buttons, parent);
    if (!spec.objectName.isEmpty()) box->setObjectName(spec.objectName);
    box->setTextFormat(spec.textFormat);
    if (spec.defaultButton != QMessageBox::NoButton) box->setDefaultButton(spec.defaultButton);
    if (spec.escapeButton != QMessageBox::NoButton) box->setEscapeButton(spec.escapeButton);
    return box;
}

QMessageBox::StandardButton execMessageBox(const MessageBoxSpec& spec, QWidget* parent) {
    const std::unique_ptr<QMessageBox> box = makeMessageBox(spec, parent);
    box->exec();
    // The answer is read here because the box is destroyed when this function returns.
    return box->standardButton(box->clickedButton());
}

}  // namespace formsmith::qtplatform
