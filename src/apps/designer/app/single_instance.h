// One designer per user: the first start listens on a local socket in a
// folder only the user can enter; a later start hands its arguments (a
// project to open) to it and ends.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QLocalServer;
class QLocalSocket;

namespace formsmith::designer {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);

    // The folder that holds the socket: $XDG_RUNTIME_DIR when it is a folder
    // of the user's own that nobody else may enter, else "formsmith-<uid>" in
    // the temporary folder (made with mode 0700; when that name is taken by
    // something that is not such a folder, "formsmith-<uid>.1" to ".9" in
    // turn). Empty when none is safe: the designer then runs on its own.
    static QString socketFolder();
    // The socket in socketFolder(): "designer" followed by
    // FORMSMITH_INSTANCE_KEY, which tests set to keep their designers apart.
    // Empty when there is no safe folder.
    static QString serverPath();

    // True when a running designer of the same user took `arguments` (and
    // will come to the front); this start should then end without a window.
    static bool handOver(const QStringList& arguments, int timeoutMs = 3000);
    static bool handOverTo(const QString& path, const QStringList& arguments, int timeoutMs = 3000);

    // Starts listening on serverPath() (listenAt: on `path`), taking over a
    // socket that nobody answers on; false when the socket could not be
    // made (the designer then simply runs without a hand-over).
    bool listen();
    bool listenAt(const QString& path);

    // The hand-over message: a 4-byte big-endian length, then each argument
    // in UTF-8 followed by a NUL byte, so any path (one holding a newline,
    // say) arrives whole.
    static QByteArray encodeArguments(const QStringList& arguments);
    // The arguments of a complete message at the start of `bytes`; nullopt
    // while it is incomplete. `bad` is set for a message that can never be
    // read (too long or not UTF-8).
    static std::optional<QStringList> decodeArguments(const QByteArray& bytes, bool& bad);

signals:
    // A later start asked for the window, with its arguments (file paths made absolute).
    void activationRequested(const QStringList& arguments);

private:
    void readConnection();
    void readMessage(QLocalSocket* socket);

    QLocalServer* m_server;
};

// The first argument that is not an option: the project a start names.
QString projectArgument(const QStringList& arguments);

// The user id of the process at the other end of a connected local socket
// (the one that connected, or the one that listened); nullopt when unknown.
std::optional<unsigned> peerUserId(qintptr socketDescriptor);

}  // namespace formsmith::designer
