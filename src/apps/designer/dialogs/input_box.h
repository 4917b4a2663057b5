// The one-line input dialog the designer's prompts share: a caption, a
// prompt, a field holding the current value, OK and Cancel.
#pragma once

#include <optional>

#include <QString>

class QWidget;

namespace formsmith::designer {

// Asks for one line of text, starting from `value`. The text as entered on
// OK (also empty); nullopt when the user cancels, presses Esc or closes the box.
std::optional<QString> askText(QWidget* parent, const QString& caption, const QString& prompt, const QString& value);

}  // namespace formsmith::designer
