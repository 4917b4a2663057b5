// Sends one composed message over SMTP without blocking the window: libcurl's
// multi interface driven by socket notifiers and a timer on the Qt event loop.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

namespace formsmith {

enum class TlsMode {
    Implicit,       // TLS from the first byte (smtps), as on port 465
    Required,       // STARTTLS or no send, as on submission port 587
    Opportunistic,  // STARTTLS when the server offers it, plain otherwise
};

// The mode the customer gets for a port typed in the "Server:" box.
TlsMode tlsModeForPort(quint16 port);

struct SmtpSettings {
    QString host;  // name or address; an IPv6 address without brackets
    quint16 port = 25;
    TlsMode tls = TlsMode::Opportunistic;
    QString user;      // empty: no login
    QString password;  // wiped by send()
    int timeoutMs = 90'000;  // for the connection and for each wait on the server
    QString extraCaFile;     // PEM certificates trusted besides the system store
};

// Status codes the e-mail dialog shows while a send is running.
enum SmtpStatus : int {
    SmtpIdle = 0,
    SmtpConnecting = 1,
    SmtpLoggingIn = 2,
    SmtpLoggingOut = 3,
    SmtpSendingHeaders = 4,
    SmtpSendingCommands = 5,
    SmtpSendingBody = 6,
    SmtpCanceled = 8,
};

inline constexpr const char* kSmtpCanceledText = "Operation has been canceled";

// Failure texts that name the server as the customer typed it, so that a typing
// slip shows in the box. `host` is a name or address without brackets.
QString serverNotFoundText(const QString& host);
// Why the connection failed, from the system's error number; a number without
// plain words gives the sentence without a reason.
QString connectFailedText(const QString& host, quint16 port, int systemError);
// The server took the connection and then did not answer within the time-out.
QString noAnswerText(const QString& host, quint16 port);
// "Server:" left empty.
inline constexpr const char* kNoServerText = "Could not find the mail server: the \"Server\" box is empty.";

class SmtpSender : public QObject {
    Q_OBJECT
public:
    explicit SmtpSender(QObject* parent = nullptr);
    ~SmtpSender() override;

    // Starts a send and returns at once; finished() reports the outcome. The
    // envelope addresses are bare addresses without angle brackets. Ignored
    // while another send is running.
    void send(SmtpSettings settings, QByteArray message, const QString& envelopeFrom, const QString& envelopeTo);
    // Breaks the running send off: statusChanged(SmtpCanceled), then
    // finished(false, "Operation has been canceled"). Nothing when idle.
    void cancel();
    bool isSending() const;

signals:
    void statusChanged(int code);
    // `error` is empty on success and otherwise a text for the customer.
    void finished(bool ok, const QString& error);

private:
    class Engine;
    std::unique_ptr<Engine> m_engine;
};

}  // namespace formsmith
