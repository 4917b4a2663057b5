// Sends one composed message over SMTP without blocking the window: libcurl's
// multi interface driven by socket notifiers and a timer on the Qt event loop.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

#include "core/mail/smtp_policy.h"

namespace formsmith {

struct SmtpSettings {
    QString host;  // name or address; an IPv6 address without brackets
    quint16 port = 25;
    TlsMode tls = TlsMode::Opportunistic;
    QString user;            // empty: no login
    QString password;        // wiped by send()
    int timeoutMs = 90'000;  // for the connection and for each wait on the server
    QString extraCaFile;     // PEM certificates trusted besides the system store
};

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
