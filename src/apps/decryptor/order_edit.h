// The decryptor window's editor: a plain-text editor that takes a pasted or
// dropped order e-mail as the text it carries.
#pragma once

#include <QPlainTextEdit>

namespace formsmith::decryptor {

class OrderEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit OrderEdit(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}

protected:
    // Every paste (the menu, the tool button, the keyboard, a drop) comes here.
    void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace formsmith::decryptor
