// The "Public/Private key generation" dialog: the merchant presses twenty
// keys, and the key codes and the moments of the presses are mixed into the
// buffer a new private key is hashed from.
#pragma once

#include <QDialog>

#include "core/crypto/key_file.h"

class QKeyEvent;
class QLabel;
class QPushButton;

namespace formsmith::keygen {

class KeyPressDialog : public QDialog {
    Q_OBJECT
public:
    explicit KeyPressDialog(QWidget* parent = nullptr);

    // The mixed buffer; complete() once twenty presses were taken.
    const crypto::KeyPressBuffer& buffer() const { return m_buffer; }
    // Overwrites the buffer with fresh random bytes once its key was made, so
    // nothing it held stays in memory.
    void discardBuffer();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restart();
    void take(const QKeyEvent& event);

    crypto::KeyPressBuffer m_buffer;
    QLabel* m_counter;
    QPushButton* m_ok;
};

}  // namespace formsmith::keygen
