// Support for the e-mail dialog tests: a loopback SMTP server process, test
// certificates, and the dialog with its message boxes captured.
#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "apps/runtime/email/email_dialog.h"
#include "tests/support/gui/qstring_printing.h"

namespace formsmith::test {

// Processes events until `done` holds or `timeoutMs` passes; true if it held.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 20'000);

// A self-signed certificate for localhost and 127.0.0.1, made once per run.
struct TestCertificate {
    QString certFile;
    QString keyFile;
};
const TestCertificate& testCertificate();

// smtp_test_server.py in its own process; arguments as that script takes them.
class SmtpTestServer {
public:
    explicit SmtpTestServer(const QStringList& args = {});
    ~SmtpTestServer();

    bool started() const { return m_port != 0; }
    // "127.0.0.1:<port>", as a customer would type it into the "Server:" box.
    QString address() const;
    // Saved messages, 1-based; the JSON is empty until the message arrived.
    QJsonObject messageInfo(int n) const;
    QByteArray rawMessage(int n) const;
    int messageCount() const;
    bool sawLoginAttempt() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

struct SeenMessage {
    MessageKind kind;
    QString text;
    QString panelText;  // the status panel when the box came up
    bool dialogVisible;
    bool sendEnabled;
};

// The dialog with its boxes routed into `messages` instead of the screen.
struct DialogUnderTest {
    DialogUnderTest();
    ~DialogUnderTest();

    // The fields a ReportToEmail line would give, with `server` as the server.
    void fill(const QString& server);
    // Shows the dialog, clicks "Send it" and waits for the box that follows.
    bool sendAndWait(int timeoutMs = 20'000);

    template <typename T>
    T* find(const char* name) const {
        return dialog->findChild<T*>(QString::fromUtf8(name));
    }

    std::unique_ptr<EmailDialog> dialog;
    std::vector<std::string> report;
    std::vector<SeenMessage> messages;
    std::vector<int> statuses;
};

}  // namespace formsmith::test
