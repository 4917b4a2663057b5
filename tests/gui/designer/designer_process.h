// Runs the real `formsmith` program as a merchant's shell does, with no
// display at all (no DISPLAY, no Wayland, no platform chosen), and collects
// its exit status and output.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace formsmith::test {

struct ProcessResult {
    int status = -100;  // -100: did not end within 30 s; -300: ended by a signal
    QByteArray out;
    QByteArray err;
};

// With `emptyEnvironment` the program gets no variables at all.
inline ProcessResult runDesigner(const QStringList& args, const QString& folder,
                                 const QString& program = QStringLiteral(FORMSMITH_BIN_DIR "/formsmith"),
                                 bool emptyEnvironment = false) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    process.setProcessEnvironment(emptyEnvironment ? QProcessEnvironment() : environment);
    process.setWorkingDirectory(folder);
    process.start(program, args);
    ProcessResult result;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -300;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

}  // namespace formsmith::test
