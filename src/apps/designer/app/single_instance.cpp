// The hand-over between two designer starts: the later one writes its
// arguments, one per line in UTF-8, then an empty line; the running one
// answers "ok" and comes to the front.
#include "apps/designer/app/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <unistd.h>

namespace formsmith::designer {

namespace {

constexpr char kAnswer[] = "ok\n";

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent), m_server(new QLocalServer(this)) {
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::readConnection);
}

QString SingleInstance::serverName() {
    return QString("formsmith-designer-%1%2").arg(getuid()).arg(qEnvironmentVariable("FORMSMITH_INSTANCE_KEY"));
}

bool SingleInstance::handOver(const QStringList& arguments, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(timeoutMs)) return false;
    QByteArray message;
    for (const QString& argument : arguments) {
        // Paths are made absolute here: the running designer has its own current folder.
        const QString value = argument.startsWith('-') ? argument : QFileInfo(argument).absoluteFilePath();
        message += value.toUtf8() + '\n';
    }
    message += '\n';
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    }
    return socket.readLine() == kAnswer;
}

bool SingleInstance::listen() {
    // A socket file left behind by a designer that crashed answers nobody: remove it.
    if (m_server->listen(serverName())) return true;
    QLocalSocket probe;
    probe.connectToServer(serverName());
    if (probe.waitForConnected(500)) return false;  // someone else started meanwhile
    QLocalServer::removeServer(serverName());
    return m_server->listen(serverName());
}

void SingleInstance::readConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->property("buffer").isValid()) socket->setProperty("buffer", QByteArray());
            QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
            socket->setProperty("buffer", buffer);
            if (!buffer.endsWith("\n\n") && buffer != "\n") return;
            QStringList arguments;
            for (const QByteArray& line : buffer.split('\n')) {
                if (!line.isEmpty()) arguments << QString::fromUtf8(line);
            }
            socket->write(kAnswer);
            socket->flush();
            socket->disconnectFromServer();
            // Answered first, so the later start ends at once even when the
            // request waits behind a question (the save prompt).
            QTimer::singleShot(0, this, [this, arguments] { emit activationRequested(arguments); });
        });
    }
}

}  // namespace formsmith::designer
