// The window's key loading: the core loader does the work; the file is looked
// at again only to say why a load failed.
#include "apps/decryptor/key_loading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QByteArrayView>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>

#include "core/platform/platform.h"
#include "core/text/text_lines.h"

namespace formsmith::decryptor {

namespace {

const QString kOpenError = QStringLiteral("Error opening ");
const QString kNoKeys = QStringLiteral("Could not load public/private keys in ");

// A key file is a few hundred bytes; a larger file is looked at no further.
constexpr qint64 kLargestKeyFile = 64 * 1024;

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Why the file cannot be read, or an empty text when it can.
QString readFailure(const QByteArray& name) {
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) return systemReason(errno);
    if (S_ISDIR(info.st_mode)) return systemReason(EISDIR);
    if (!S_ISREG(info.st_mode)) return QStringLiteral("not a regular file");
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return systemReason(errno);
    char byte = 0;
    ssize_t got = 0;
    do {
        got = ::read(fd, &byte, 1);
    } while (got < 0 && errno == EINTR);
    const int error = errno;
    ::close(fd);
    return got < 0 ? systemReason(error) : QString();
}

bool isPublicKeyName(QByteArrayView name) {
    for (const crypto::KeySize size : crypto::kAllKeySizes) {
        const int bits = crypto::bitsOf(size);
        const QByteArray known = bits == 512 ? QByteArray("PublicKey") : "PublicKey" + QByteArray::number(bits);
        if (name == known) return true;
    }
    return name == QByteArrayView("PublicKeyX25519");
}

bool isPrivateKeyName(QByteArrayView name) {
    return name == QByteArrayView("PrivateKey") || name == QByteArrayView("PrivateKeyX25519") ||
           name == QByteArrayView("PrivateKeyX25519Protected");
}

// Which of the two keys the file names, for a file the loader refused.
QString missingKeysReason(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestKeyFile) return QStringLiteral("it is not a key file");
    QByteArray text = file.read(kLargestKeyFile);
    bool privateFound = false;
    bool publicFound = false;
    LineSplitter lines(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    std::string_view line;
    while (lines.next(line)) {
        const std::size_t equals = line.find('=');
        const QByteArrayView name = equals == std::string_view::npos
                                        ? QByteArrayView()
                                        : QByteArrayView(line.data(), static_cast<qsizetype>(equals));
        privateFound = privateFound || isPrivateKeyName(name);
        publicFound = publicFound || isPublicKeyName(name);
    }
    // The file holds the private key's digits.
    if (!text.isEmpty()) platform::secureWipe(text.data(), static_cast<std::size_t>(text.size()));
    if (!privateFound && !publicFound) return QStringLiteral("it is not a key file");
    return privateFound ? QStringLiteral("it holds no public key") : QStringLiteral("it holds no private key");
}

}  // namespace

LoadedKey loadKeyWithReason(const QString& path) {
    LoadedKey result;
    const QByteArray name = QFile::encodeName(path);
    // Checked first: the core loader would wait for ever on a pipe.
    if (const QString reason = readFailure(name); !reason.isEmpty()) {
        result.message = kOpenError + path + ": " + reason;
        return result;
    }
    crypto::KeyLoadResult loaded = crypto::loadKeyFile(name.toStdString());
    result.ok = loaded.ok;
    result.needsPassphrase = loaded.needsPassphrase;
    result.path = path;
    result.key = loaded.key;
    loaded.key.wipe();
    if (loaded.ok) return result;
    result.message = QString::fromStdString(loaded.message);
    if (result.message == kOpenError + path) {
        // The file changed since it was looked at.
        const QString reason = readFailure(name);
        if (!reason.isEmpty()) result.message += ": " + reason;
    } else if (result.message == kNoKeys + path) {
        result.message += ": " + missingKeysReason(path);
    }
    return result;
}

bool unlockKey(LoadedKey& loaded, QWidget* parent) {
    if (loaded.ok) return true;
    if (!loaded.needsPassphrase) return false;
    QInputDialog dialog(parent);
    dialog.setObjectName("PassphraseDialog");
    dialog.setWindowTitle("Passphrase");
    dialog.setLabelText("Passphrase for key file " + loaded.path + ":");
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setInputMode(QInputDialog::TextInput);
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        edit->setAccessibleName("Passphrase");
        // Wide enough for the title bar to show the whole caption.
        edit->setMinimumWidth(420);
    }
    if (dialog.exec() != QDialog::Accepted) {
        loaded.message.clear();
        return false;
    }
    std::string passphrase = dialog.textValue().toStdString();
    dialog.setTextValue(QString());

    crypto::KeyLoadResult result;
    result.needsPassphrase = true;
    result.path = QFile::encodeName(loaded.path).toStdString();
    result.key = loaded.key;
    loaded.key.wipe();
    const bool opened = crypto::unlockKey(result, passphrase);
    platform::secureWipe(passphrase.data(), passphrase.size());
    loaded.ok = opened;
    loaded.message = opened ? QString() : "Wrong passphrase for key file " + loaded.path;
    if (!opened && !result.needsPassphrase) loaded.message = QString::fromStdString(result.message);
    loaded.needsPassphrase = !opened && result.needsPassphrase;
    loaded.key = result.key;
    result.key.wipe();
    return opened;
}

}  // namespace formsmith::decryptor
