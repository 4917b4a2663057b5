// The key-pair command over the shared dialogs and the core's key file code.
#include "keygen/create_key_pair.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include "core/crypto/key_file.h"
#include "core/platform/platform.h"
#include "formkit/message_box.h"
#include "keygen/file_dialog_size.h"
#include "keygen/key_press_dialog.h"
#include "keygen/key_size_dialog.h"

namespace formsmith::keygen {

KeyPairDialogs::KeyPairDialogs(QWidget* parent)
    : m_size(new KeySizeDialog(parent)), m_press(new KeyPressDialog(parent)), m_save(new QFileDialog(parent)) {
    m_save->setObjectName("KeySaveDialog");
    m_save->setWindowTitle("Save as");
    // Qt's own dialog, so the same dialog appears on every desktop and tests can answer it.
    m_save->setOption(QFileDialog::DontUseNativeDialog);
    m_save->setAcceptMode(QFileDialog::AcceptSave);
    m_save->setFileMode(QFileDialog::AnyFile);
    m_save->setNameFilters({"Key files (*.fsk)", "All files (*.*)"});
    m_save->setDefaultSuffix("fsk");
    makeFileDialogReadable(m_save);
}

namespace {

// Wipes a passphrase copy whichever way the command ends.
class PassphraseCopy {
public:
    explicit PassphraseCopy(KeySizeDialog* dialog) : m_dialog(dialog), m_text(dialog->passphrase()) {}
    ~PassphraseCopy() {
        platform::secureWipe(m_text.data(), m_text.size());
        m_dialog->clearPassphrase();
    }
    PassphraseCopy(const PassphraseCopy&) = delete;
    PassphraseCopy& operator=(const PassphraseCopy&) = delete;
    const std::string& text() const { return m_text; }

private:
    KeySizeDialog* m_dialog;
    std::string m_text;
};

}  // namespace

QString createKeyPair(QWidget* parent, bool askBeforeReplace, KeyPairDialogs& dialogs) {
    if (dialogs.sizeDialog()->exec() != QDialog::Accepted) {
        dialogs.sizeDialog()->clearPassphrase();
        return {};
    }
    const bool modern = dialogs.sizeDialog()->kind() == KeySizeDialog::Kind::Modern;
    const crypto::KeySize size = dialogs.sizeDialog()->keySize();
    const PassphraseCopy passphrase(dialogs.sizeDialog());

    bool saved = false;
    QString path;
    {
        crypto::KeyMaterial key;
        const crypto::KeyWipeGuard wipeKey(key);
        if (modern) {
            // An X25519 key comes from the system's random source alone: no key presses.
            saved = crypto::makeModernKeyPair(key);
        } else {
            KeyPressDialog* press = dialogs.pressDialog();
            if (press->exec() != QDialog::Accepted || !press->buffer().complete()) {
                press->discardBuffer();
                return {};
            }
            key = crypto::makeKeyPair(press->buffer().bytes(), size);
            press->discardBuffer();
            saved = true;
        }

        QFileDialog* save = dialogs.saveDialog();
        save->setOption(QFileDialog::DontConfirmOverwrite, !askBeforeReplace);
        save->selectNameFilter(save->nameFilters().constFirst());
        save->selectFile(QString::fromStdString(crypto::defaultKeyFileName(key)));
        if (save->exec() != QDialog::Accepted || save->selectedFiles().isEmpty()) return {};
        path = save->selectedFiles().constFirst();
        saved = saved && crypto::saveKeyFile(QFile::encodeName(path).toStdString(), key, passphrase.text());
    }
    if (!saved) {
        qtplatform::execMessageBox({.icon = QMessageBox::Critical,
                                    .title = QApplication::applicationDisplayName(),
                                    .text = "Error creating " + path,
                                    .objectName = "ErrorBox"},
                                   parent);
        return {};
    }
    return path;
}

}  // namespace formsmith::keygen
