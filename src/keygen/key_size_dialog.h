// The "Public Key" dialog: the merchant picks the kind of a new key pair,
// the size of a classic one or the optional passphrase of a modern one.
// Created once per program, so the last choice is offered again next time.
#pragma once

#include <QDialog>

#include <string>

#include "core/crypto/bignum.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace formsmith::keygen {

class KeySizeDialog : public QDialog {
    Q_OBJECT
public:
    explicit KeySizeDialog(QWidget* parent = nullptr);

    enum class Kind { Classic, Modern };
    Kind kind() const;
    void setKind(Kind kind);
    crypto::KeySize keySize() const;
    void setKeySize(crypto::KeySize size);
    // The passphrase for a modern key; empty for none. UTF-8.
    std::string passphrase() const;
    // Empties both passphrase boxes once the key is saved or abandoned.
    void clearPassphrase();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateState();

    QButtonGroup* m_kinds;
    QButtonGroup* m_sizes;
    QGroupBox* m_sizeGroup;
    QGroupBox* m_passphraseGroup;
    QLineEdit* m_passphrase;
    QLineEdit* m_repeat;
    QLabel* m_differ;
    QPushButton* m_ok;
};

}  // namespace formsmith::keygen
