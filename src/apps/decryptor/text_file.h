// Reading a received order from a file into the decryptor window: regular
// files only, never blocking, with the system's reason when it cannot be read.
#pragma once

#include <QByteArray>
#include <QString>

namespace formsmith::decryptor {

struct TextFileRead {
    bool ok = false;
    QByteArray bytes;
    // Why the file was not read (empty when ok): the system's reason ("No
    // such file or directory", "Is a directory", "Permission denied"), "not
    // a regular file" for a pipe or a device, or for a file of more than
    // `maxBytes` "the file is larger than <maxBytes in MB> MB. fsd decrypts
    // files of any size."
    QString reason;
};

// Reads the file at `path`, at most `maxBytes` of it. Opened without
// blocking, so a pipe with no writer cannot hang the window.
TextFileRead readTextFile(const QString& path, qint64 maxBytes);

}  // namespace formsmith::decryptor
