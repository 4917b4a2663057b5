// Writing the files scripts ask for (ReportToFile, a list's savetofile).
#pragma once

#include <QByteArray>
#include <QString>

namespace formsmith {

// Writes `bytes` to `path` through a temporary file in the same folder that
// takes the old file's place only once everything is written, so a save that
// fails half-way (a full disk, say) leaves any old file as it was. Throws
// ScriptFault with the system's message.
void saveFileReplacing(const QString& path, const QByteArray& bytes);

}  // namespace formsmith
