// The "Create public key" command: key size, twenty key presses, then the
// key file saved under its check word. The designer and the decryptor window
// both run it; only the question before replacing a file differs.
#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace formsmith::keygen {

class KeyPressDialog;
class KeySizeDialog;

// The command's three dialogs, made once when the program starts and reused
// for every key pair, so the size dialog remembers the last choice.
class KeyPairDialogs {
public:
    explicit KeyPairDialogs(QWidget* parent);

    KeySizeDialog* sizeDialog() const { return m_size; }
    KeyPressDialog* pressDialog() const { return m_press; }
    QFileDialog* saveDialog() const { return m_save; }

private:
    KeySizeDialog* m_size;
    KeyPressDialog* m_press;
    QFileDialog* m_save;
};

// Runs the whole command. Returns the path of the key file written, or an
// empty string when the merchant cancelled or the file could not be written
// ("Error creating " + path was shown then). With askBeforeReplace false an
// existing file of the chosen name is replaced without a question.
QString createKeyPair(QWidget* parent, bool askBeforeReplace, KeyPairDialogs& dialogs);

}  // namespace formsmith::keygen
