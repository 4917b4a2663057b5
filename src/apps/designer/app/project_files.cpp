// Project files through QSaveFile, reasons from the system.
#include "apps/designer/app/project_files.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include "apps/designer/app/designer_project.h"

namespace formsmith::designer {

namespace {

// Uses errno's text only when Qt reports no error of its own but errno was set; in every other
// case Qt's own error string is the reason.
QString systemReason(const QFileDevice& file, int savedErrno) {
    // A short write (a full disk, a file-size limit) is a count without an
    // error of Qt's; the reason is then in errno.
    if (file.error() == QFileDevice::NoError && savedErrno != 0)
        return QString::fromLocal8Bit(std::strerror(savedErrno));
    return file.errorString();
}

}  // namespace

// errno is cleared before opening so a value left by earlier calls is not taken for this save's
// reason, and it is saved right after the write, before commit can change it; with Unbuffered the
// write's count shows a short write at once.
bool saveProjectFile(const QString& path, const QByteArray& bytes, QString& error) {
    QSaveFile file(path);
    errno = 0;
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (ok) ok = file.write(bytes) == bytes.size();
    const int savedErrno = errno;
    if (ok) ok = file.commit();
    if (ok) return true;
    error = QString("Cannot create file \"%1\". %2").arg(path, systemReason(file, savedErrno));
    // Drops the temporary file, so the file at `path` is not replaced by a partial write.
    file.cancelWriting();
    return false;
}

bool loadProjectFile(const QString& path, QByteArray& bytes, QString& error) {
    // The path goes down in the system's file-name encoding.
    const ProjectFileBytes file = loadProjectBytes(QFile::encodeName(path).toStdString());
    switch (file.status) {
    case ProjectFileBytes::Status::Ok:
        bytes = QByteArray::fromStdString(file.bytes);
        return true;
    case ProjectFileBytes::Status::CannotOpen:
    case ProjectFileBytes::Status::CannotRead:
        // `file.error` is the errno the load kept.
        error = QString("Cannot open file \"%1\". %2").arg(path, QString::fromLocal8Bit(std::strerror(file.error)));
        break;
    case ProjectFileBytes::Status::NotRegular:
        error = QString::fromStdString(notRegularMessage(path.toStdString()));
        break;
    case ProjectFileBytes::Status::TooLarge:
        error = QString::fromStdString(tooLargeMessage(path.toStdString()));
        break;
    }
    return false;
}

}  // namespace formsmith::designer
