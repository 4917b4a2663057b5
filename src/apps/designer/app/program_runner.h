// Starting a compiled order form and noticing when it ends, without blocking
// the designer: the process's end arrives as a signal in the event loop.
#pragma once

#include <QObject>
#include <QString>

class QProcess;

namespace formsmith::designer {

class ProgramRunner : public QObject {
    Q_OBJECT
public:
    explicit ProgramRunner(QObject* parent = nullptr);
    // A program still running when the designer ends keeps running.
    ~ProgramRunner() override;

    // Starts `program` with no arguments in the designer's current folder and
    // environment. False (and no `finished`) when it cannot be started.
    bool start(const QString& program);
    bool isRunning() const { return m_process != nullptr; }

    // Stops waiting: `finished` comes with -1 and the program keeps running.
    void abandon();

signals:
    // The program ended with `exitCode` (-1 when it crashed or was abandoned).
    void finished(int exitCode);

private:
    void release();

    QProcess* m_process = nullptr;
};

}  // namespace formsmith::designer
