// The hand-over between two designer starts of the same user: the later one
// sends its arguments as one length-prefixed message, the running one
// answers "ok" and comes to the front. Both ends check that the other is
// the same user, and the socket lies in a folder nobody else can enter.
#include "apps/designer/app/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace formsmith::designer {

namespace {

constexpr char kAnswer[] = "ok\n";
constexpr int kLengthBytes = 4;
// Far more than any command line holds; a longer message is not from a designer.
constexpr quint32 kMaxMessageBytes = 1u << 20;
constexpr int kSpareFolders = 9;

// A folder this user owns (not through a symbolic link) and no one else may enter.
bool isPrivateFolder(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

bool isSameUser(QLocalSocket& socket) {
    const std::optional<unsigned> peer = peerUserId(socket.socketDescriptor());
    return peer && *peer == ::getuid();
}

QString instanceKey() {
    // The key only names a file inside the folder.
    return qEnvironmentVariable("FORMSMITH_INSTANCE_KEY").replace('/', '_');
}

}  // namespace

std::optional<unsigned> peerUserId(qintptr socketDescriptor) {
    if (socketDescriptor < 0) return std::nullopt;
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

QString projectArgument(const QStringList& arguments) {
    for (const QString& argument : arguments)
        if (!argument.startsWith('-')) return argument;
    return {};
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent), m_server(new QLocalServer(this)) {
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::readConnection);
}

QString SingleInstance::socketFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && isPrivateFolder(runtime)) return runtime;
    // Another user may have made any of these names first (the temporary
    // folder is everybody's); such a one is passed over, never used or removed.
    const QString base = QDir::tempPath() + QString("/formsmith-%1").arg(::getuid());
    for (int spare = 0; spare <= kSpareFolders; ++spare) {
        const QString folder = spare == 0 ? base : QString("%1.%2").arg(base).arg(spare);
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) continue;
        if (isPrivateFolder(folder)) return folder;
    }
    return {};
}

QString SingleInstance::serverPath() {
    const QString folder = socketFolder();
    return folder.isEmpty() ? QString() : folder + "/designer" + instanceKey();
}

QByteArray SingleInstance::encodeArguments(const QStringList& arguments) {
    QByteArray body;
    for (const QString& argument : arguments) body += argument.toUtf8() + '\0';
    QByteArray message(kLengthBytes, '\0');
    const auto size = static_cast<quint32>(body.size());
    for (int i = 0; i < kLengthBytes; ++i)
        message[i] = static_cast<char>((size >> (8 * (kLengthBytes - 1 - i))) & 0xff);
    return message + body;
}

std::optional<QStringList> SingleInstance::decodeArguments(const QByteArray& bytes, bool& bad) {
    bad = false;
    if (bytes.size() < kLengthBytes) return std::nullopt;
    quint32 size = 0;
    for (int i = 0; i < kLengthBytes; ++i) size = (size << 8) | static_cast<unsigned char>(bytes[i]);
    if (size > kMaxMessageBytes) {
        bad = true;
        return std::nullopt;
    }
    if (bytes.size() < kLengthBytes + static_cast<qsizetype>(size)) return std::nullopt;
    const QByteArray body = bytes.mid(kLengthBytes, size);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(body);
    if (utf8.hasError() || (!body.isEmpty() && !body.endsWith('\0'))) {
        bad = true;
        return std::nullopt;
    }
    QStringList arguments = text.split(QChar(0));
    arguments.removeLast();  // the empty piece after the last NUL
    return arguments;
}

bool SingleInstance::handOver(const QStringList& arguments, int timeoutMs) {
    const QString path = serverPath();
    return !path.isEmpty() && handOverTo(path, arguments, timeoutMs);
}

bool SingleInstance::handOverTo(const QString& path, const QStringList& arguments, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs)) return false;
    // Nothing, not even the paths, goes to a designer of another user.
    if (!isSameUser(socket)) return false;
    QStringList values;
    for (const QString& argument : arguments) {
        // Paths are made absolute here: the running designer has its own current folder.
        values << (argument.startsWith('-') ? argument : QFileInfo(argument).absoluteFilePath());
    }
    socket.write(encodeArguments(values));
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    }
    return socket.readLine() == kAnswer;
}

bool SingleInstance::listen() {
    const QString path = serverPath();
    return !path.isEmpty() && listenAt(path);
}

bool SingleInstance::listenAt(const QString& path) {
    if (m_server->listen(path)) return true;
    // A socket file left behind by a designer that crashed answers nobody:
    // remove it. One that answers is a designer started meanwhile.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(500) && isSameUser(probe)) return false;
    probe.abort();
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

void SingleInstance::readConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!isSameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
    }
}

void SingleInstance::readMessage(QLocalSocket* socket) {
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    bool bad = false;
    const std::optional<QStringList> arguments = decodeArguments(buffer, bad);
    if (bad) {
        socket->abort();
        return;
    }
    if (!arguments) return;
    socket->write(kAnswer);
    socket->flush();
    socket->disconnectFromServer();
    // Answered first, so the later start ends at once even when the
    // request waits behind a question (the save prompt).
    QTimer::singleShot(0, this, [this, values = *arguments] { emit activationRequested(values); });
}

}  // namespace formsmith::designer
