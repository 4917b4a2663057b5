#include "apps/runtime/file_saving.h"

#include <QSaveFile>
#include <cerrno>
#include <cstring>

#include "core/script/script_fault.h"
#include "formkit/platform_qt.h"

namespace formsmith {

using qtplatform::stdstr;

void saveFileReplacing(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Unbuffered, so the write below reaches the system at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) throw ScriptFault(stdstr(file.errorString()));
    errno = 0;
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        // A short write (a full disk, a file-size limit) comes back as a
        // count without an error of Qt's; the reason is in errno.
        const int reason = errno;
        const QString message = file.error() != QFileDevice::NoError || reason == 0
                                    ? file.errorString()
                                    : QString::fromLocal8Bit(std::strerror(reason));
        file.cancelWriting();
        throw ScriptFault(stdstr(message));
    }
    if (!file.commit()) throw ScriptFault(stdstr(file.errorString()));
}

}  // namespace formsmith
