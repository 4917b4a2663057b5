// The programs' message boxes, built in one place: a named modal box with
// its icon, title, text, buttons and the button Enter presses.
#pragma once

#include <QMessageBox>
#include <QString>

#include <memory>

class QWidget;

namespace formsmith::qtplatform {

struct MessageBoxSpec {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Initialised here, so a call may name only the fields it needs.
    QString title{};
    QString text{};
    QString objectName{};  // how tests find the box
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;  // what Esc and the close box answer
    Qt::TextFormat textFormat = Qt::AutoText;
};

// The box, not yet shown, for callers that add buttons of their own.
std::unique_ptr<QMessageBox> makeMessageBox(const MessageBoxSpec& spec, QWidget* parent);

// Shows the box modally and returns the standard button that closed it
// (QMessageBox::NoButton when it was closed some other way).
QMessageBox::StandardButton execMessageBox(const MessageBoxSpec& spec, QWidget* parent);

}  // namespace formsmith::qtplatform
