// The "Public Key" dialog: the merchant picks the size of a new key pair.
// Created once per program, so the last choice is offered again next time.
#pragma once

#include <QDialog>

#include "core/crypto/bignum.h"

class QButtonGroup;
class QPushButton;

namespace formsmith::keygen {

class KeySizeDialog : public QDialog {
    Q_OBJECT
public:
    explicit KeySizeDialog(QWidget* parent = nullptr);

    crypto::KeySize keySize() const;
    void setKeySize(crypto::KeySize size);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QButtonGroup* m_sizes;
    QPushButton* m_ok;
};

}  // namespace formsmith::keygen
