// The loopback SMTP server, certificates and captured dialog used by the
// e-mail dialog tests, plus the test program's main().
#include "tests/gui/email/email_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace formsmith::test {

namespace {

// Debian's interpreter: the one on PATH may be a private build without aiosmtpd.
const char* const kPython = "/usr/bin/python3";

// A function-local static, so one directory is created on first use, shared by every certificate
// request in the run, and removed with its files when the program exits.
QTemporaryDir& certificateFolder() {
    static QTemporaryDir dir;
    return dir;
}

}  // namespace

// Checks `done` before the deadline, so a condition that already holds returns true even with a
// zero timeout; between checks QTest::qWait runs the event loop for 5 ms so queued signals and
// socket events are delivered.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(5);
    }
    return true;
}

const TestCertificate& testCertificate() {
    // The static initializer runs openssl only on the first call; later calls return the same
    // paths. A failed openssl run is reported as a non-fatal expectation, and the paths are still
    // returned even if the files were not written.
    static const TestCertificate cert = [] {
        const QString dir = certificateFolder().path();
        TestCertificate c{dir + "/cert.pem", dir + "/key.pem"};
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                       c.keyFile, "-out", c.certFile, "-days", "2", "-subj", "/CN=localhost", "-addext",
                       "subjectAltName=DNS:localhost,IP:127.0.0.1"});
        // waitForFinished returns false both when openssl cannot be started and when it runs past
        // 30 s.
        EXPECT_TRUE(openssl.waitForFinished(30'000));
        EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
        return c;
    }();
    return cert;
}

SmtpTestServer::SmtpTestServer(const QStringList& args) {
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The script gets `--out` pointing at this object's temporary directory, where it writes the
    // saved messages and auth.log, followed by the caller's arguments; stderr is forwarded, while
    // stdout is kept for the port line.
    m_process.start(QString::fromUtf8(kPython),
                    QStringList{QStringLiteral(FORMSMITH_SMTP_TEST_SERVER), "--out", m_dir.path()} + args);
    QDeadlineTimer deadline(20'000);
    // Waits up to 20 s for the first stdout line, and stops early if the process has already
    // exited.
    while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(100);
    }
    const QByteArray line = m_process.readLine().trimmed();
    // The first line must be "PORT <n>": "PORT 40123" gives mid(5) = "40123", so the port is
    // 40123. Any other line, or a number toUInt cannot parse, leaves m_port at 0 and started()
    // false.
    if (line.startsWith("PORT ")) m_port = static_cast<quint16>(line.mid(5).toUInt());
    EXPECT_NE(m_port, 0) << "the test SMTP server did not start: " << line.toStdString();
}

SmtpTestServer::~SmtpTestServer() {
    m_process.closeWriteChannel();  // the server stops when its stdin closes
    // If the server does not exit within 5 s of its stdin closing, it is killed and waited for
    // again, so it is not left running when the QProcess is destroyed.
    if (!m_process.waitForFinished(5'000)) {
        m_process.kill();
        m_process.waitForFinished(5'000);
    }
}

// Gives port 0 when the server did not start.
QString SmtpTestServer::address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

QJsonObject SmtpTestServer::messageInfo(int n) const {
    QFile f(m_dir.filePath(QStringLiteral("msg%1.json").arg(n)));
    // A missing file gives an empty object; so does unparsable JSON, because fromJson then returns
    // a null document.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

QByteArray SmtpTestServer::rawMessage(int n) const {
    QFile f(m_dir.filePath(QStringLiteral("msg%1.eml").arg(n)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A message counts once its JSON file exists, whether or not its .eml file is there.
int SmtpTestServer::messageCount() const {
    return static_cast<int>(QDir(m_dir.path()).entryList({QStringLiteral("msg*.json")}, QDir::Files).size());
}

bool SmtpTestServer::sawLoginAttempt() const { return QFile::exists(m_dir.filePath(QStringLiteral("auth.log"))); }

DialogUnderTest::DialogUnderTest() : dialog(std::make_unique<EmailDialog>()) {
    // Passes the address of `report`, not a copy, so lines the tests assign to `report` after
    // construction are the ones the dialog is given.
    dialog->setReportLines(&report);
    // Each box is recorded with a snapshot of the status panel, the dialog's visibility and the
    // Send button's state, taken at the moment the box would have been shown.
    dialog->setMessageHook([this](MessageKind kind, const QString& text) {
        messages.push_back({kind, text, find<QLabel>("Panel1")->text(), dialog->isVisible(),
                            find<QPushButton>("SendButton")->isEnabled()});
    });
    // Status codes are appended in the order they are emitted.
    QObject::connect(&dialog->sender(), &SmtpSender::statusChanged, [this](int code) { statuses.push_back(code); });
}

DialogUnderTest::~DialogUnderTest() = default;

// Only the server varies; the sender, recipient and subject are fixed.
void DialogUnderTest::fill(const QString& server) {
    EmailFields fields;
    fields.toName = "Larkmoor Orders";
    fields.toAddress = "orders@larkmoor.example";
    fields.server = server.toStdString();
    fields.fromName = "Ann Buyer";
    fields.fromAddress = "ann@example.com";
    fields.subject = "Order 42";
    dialog->setFields(fields);
}

bool DialogUnderTest::sendAndWait(int timeoutMs) {
    // The count is taken before the click, so only a box raised by this send ends the wait; false
    // means no box appeared before the timeout.
    const std::size_t before = messages.size();
    dialog->show();
    QTest::mouseClick(find<QPushButton>("SendButton"), Qt::LeftButton);
    return waitFor([&] { return messages.size() > before; }, timeoutMs);
}

}  // namespace formsmith::test
