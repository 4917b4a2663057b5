// One designer per user: the first start listens on a per-user local socket;
// a later start hands its arguments (a project to open) to it and ends.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace formsmith::designer {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket name comes from the user id, so every user has their own
    // designer. FORMSMITH_INSTANCE_KEY, when set, is appended (tests run
    // their own pairs of designers side by side with it).
    explicit SingleInstance(QObject* parent = nullptr);
    static QString serverName();

    // True when a running designer took `arguments` (and will come to the
    // front); this start should then end without a window.
    static bool handOver(const QStringList& arguments, int timeoutMs = 3000);

    // Starts listening; false when the socket could not be made (the designer
    // then simply runs without a hand-over).
    bool listen();

signals:
    // A later start asked for the window, with its arguments (file paths made absolute).
    void activationRequested(const QStringList& arguments);

private:
    void readConnection();

    QLocalServer* m_server;
};

}  // namespace formsmith::designer
