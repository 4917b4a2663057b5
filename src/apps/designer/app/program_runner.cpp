// The started program shares the designer's terminal (no pipes), so it goes
// on undisturbed when the designer ends; its QProcess is then let go of
// rather than destroyed, because destroying one kills its program.
#include "apps/designer/app/program_runner.h"

#include <QDir>
#include <QProcess>

namespace formsmith::designer {

ProgramRunner::ProgramRunner(QObject* parent) : QObject(parent) {}

ProgramRunner::~ProgramRunner() { release(); }

bool ProgramRunner::start(const QString& program) {
    if (m_process != nullptr) return false;
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments({});
    process->setWorkingDirectory(QDir::currentPath());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    process->start();
    if (!process->waitForStarted(-1)) {
        delete process;
        return false;
    }
    m_process = process;
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        if (process != m_process) return;
        m_process = nullptr;
        process->deleteLater();
        emit finished(status == QProcess::NormalExit ? exitCode : -1);
    });
    return true;
}

void ProgramRunner::abandon() {
    if (m_process == nullptr) return;
    release();
    emit finished(-1);
}

void ProgramRunner::release() {
    if (m_process == nullptr) return;
    QProcess* process = m_process;
    m_process = nullptr;
    // Not deleted: that would kill the program. Its pipes are the designer's
    // own channels, so nothing breaks when the designer is gone.
    process->disconnect(this);
    process->setParent(nullptr);
}

}  // namespace formsmith::designer
