// Reading and writing project files for the lifecycle commands, with the
// messages the merchant sees when the system refuses.
#pragma once

#include <QByteArray>
#include <QString>

namespace formsmith::designer {

// Writes `bytes` to `path` through a temporary file renamed over it at the
// end, so a save that fails part-way keeps the old file. On failure returns
// false with `error` set to "Cannot create file "path". " + the system's reason.
bool saveProjectFile(const QString& path, const QByteArray& bytes, QString& error);

// Reads the whole file, when it is a regular file of a project's size (see
// loadProjectBytes). On failure returns false with `error` set to "Cannot open
// file "path". " + the system's reason, "<path> is not a regular file" or
// "<path> is too large to be a project".
bool loadProjectFile(const QString& path, QByteArray& bytes, QString& error);

}  // namespace formsmith::designer
