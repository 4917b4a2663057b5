// Encryption and login: STARTTLS and implicit TLS verified against a test CA,
// refused certificates, servers without TLS, and accepted and refused logins.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "tests/gui/email/email_test_support.h"

namespace formsmith::test {
namespace {

// The dialog's texts are compared verbatim against these two messages.
const char* const kCertificateFailure =
    "The mail server's certificate could not be verified, so the message was not sent.";
const char* const kNoTls = "The mail server does not offer a secure connection, so the message was not sent.";

// Server arguments for a TLS mode, with the shared test certificate; the first call also creates
// that certificate.
QStringList tlsArgs(const char* mode) {
    const TestCertificate& cert = testCertificate();
    return {"--tls", mode, "--cert", cert.certFile, "--key", cert.keyFile};
}

struct TlsCase {
    const char* what;
    QStringList serverArgs;
    // The remaining fields: trustTestCa passes the test certificate to the dialog as trusted, an
    // empty user means no login is given, and expectTls is compared with the server's recorded
    // "tls" flag.
    std::optional<TlsMode> mode;  // nothing: the mode the (high) port selects
    bool trustTestCa;
    const char* user;
    const char* password;
    const char* expectedError;  // nullptr: the message arrives
    bool expectTls;
};

// Lets gtest print a case by its description when it reports a failure.
void PrintTo(const TlsCase& c, std::ostream* os) { *os << c.what; }

class Security : public ::testing::TestWithParam<TlsCase> {};

TEST_P(Security, SendsOnlyOverWhatItCanTrust) {
    const TlsCase& c = GetParam();
    SmtpTestServer server(c.serverArgs);
    DialogUnderTest t;
    t.fill(server.address());
    // The second override holds the certificate path only when the case trusts the test CA, and an
    // empty string otherwise; a null mode leaves the choice to the port.
    t.dialog->setTestOverrides({5000, c.trustTestCa ? testCertificate().certFile : QString(), c.mode});
    t.find<QLineEdit>("EMUser")->setText(QString::fromUtf8(c.user));
    t.find<QLineEdit>("EMPassword")->setText(QString::fromUtf8(c.password));
    // The expected body below is these two lines, each ending in CRLF.
    t.report = {"Widget x 1", "0123456789ABCDEF0123456789ABCDEF"};
    ASSERT_TRUE(t.sendAndWait());
    ASSERT_EQ(t.messages.size(), 1u);

    // A refused send must raise one Error box and leave nothing saved on the server.
    if (c.expectedError) {
        EXPECT_EQ(t.messages[0].kind, MessageKind::Error);
        EXPECT_EQ(t.messages[0].text, QString::fromUtf8(c.expectedError));
        EXPECT_EQ(server.messageCount(), 0);
    } else {
        EXPECT_EQ(t.messages[0].kind, MessageKind::Information);
        EXPECT_EQ(t.messages[0].text, "E-mail message sent successfully.");
        ASSERT_EQ(server.messageCount(), 1);
        const QJsonObject info = server.messageInfo(1);
        EXPECT_EQ(info["tls"].toBool(), c.expectTls);
        EXPECT_EQ(info["body"].toString(), "Widget x 1\r\n0123456789ABCDEF0123456789ABCDEF\r\n");
        // An empty user string means no login was given, so the server must record a null login.
        if (*c.user) {
            EXPECT_EQ(info["login"].toString(), QString::fromUtf8(c.user));
        } else {
            EXPECT_TRUE(info["login"].isNull());
        }
    }
    // Checked on both the success and the failure path.
    EXPECT_EQ(t.find<QLineEdit>("EMPassword")->text(), "") << "the password is not kept after a send";
}

// The untrusted-certificate cases fail even when STARTTLS is only offered, so a certificate that
// cannot be verified never leads to sending in the clear; the login cases cover a right password,
// a wrong one, and a server that requires a login the customer did not give.
INSTANTIATE_TEST_SUITE_P(
    Cases, Security,
    ::testing::Values(
        TlsCase{"STARTTLS offered and required by the server, test CA trusted",
                tlsArgs("starttls") << "--require-starttls", std::nullopt, true, "", "", nullptr, true},
        TlsCase{"STARTTLS required by the client (port 587 rule)", tlsArgs("starttls"), TlsMode::Required, true, "", "",
                nullptr, true},
        TlsCase{"implicit TLS (port 465 rule)", tlsArgs("implicit"), TlsMode::Implicit, true, "", "", nullptr, true},
        TlsCase{"plain server, STARTTLS only when offered", {}, std::nullopt, false, "", "", nullptr, false},
        TlsCase{"STARTTLS required, untrusted certificate", tlsArgs("starttls"), TlsMode::Required, false, "", "",
                kCertificateFailure, false},
        TlsCase{"implicit TLS, untrusted certificate", tlsArgs("implicit"), TlsMode::Implicit, false, "", "",
                kCertificateFailure, false},
        TlsCase{"STARTTLS offered, untrusted certificate", tlsArgs("starttls"), std::nullopt, false, "", "",
                kCertificateFailure, false},
        TlsCase{"STARTTLS required, server offers none", {}, TlsMode::Required, true, "", "", kNoTls, false},
        TlsCase{"login accepted after STARTTLS",
                tlsArgs("starttls") << "--user"
                                    << "ann"
                                    << "--password"
                                    << "s3cret pw",
                std::nullopt, true, "ann", "s3cret pw", nullptr, true},
        TlsCase{"login accepted over implicit TLS",
                tlsArgs("implicit") << "--user"
                                    << "ann"
                                    << "--password"
                                    << "s3cret pw",
                TlsMode::Implicit, true, "ann", "s3cret pw", nullptr, true},
        // The text after 535 is the server's own reply to the refused login.
        TlsCase{"login refused",
                tlsArgs("starttls") << "--user"
                                    << "ann"
                                    << "--password"
                                    << "s3cret pw",
                std::nullopt, true, "ann", "wrong", "5.7.8 Authentication credentials invalid", false},
        TlsCase{"server wants a login the customer did not give",
                tlsArgs("starttls") << "--user"
                                    << "ann"
                                    << "--password"
                                    << "s3cret pw",
                std::nullopt, true, "", "", "5.7.0 Authentication required", false}));

TEST(Login, NeverSendsThePasswordWithoutTls) {
    // The server offers AUTH in the clear; the sender must refuse to use it.
    SmtpTestServer server({"--user", "ann", "--password", "s3cret pw", "--auth-in-clear"});
    DialogUnderTest t;
    t.fill(server.address());
    t.find<QLineEdit>("EMUser")->setText("ann");
    t.find<QLineEdit>("EMPassword")->setText("s3cret pw");
    ASSERT_TRUE(t.sendAndWait());
    ASSERT_EQ(t.messages.size(), 1u);
    // This is the same text the dialog shows when STARTTLS is required and the server offers none;
    // no auth.log must exist, so the server saw no login attempt.
    EXPECT_EQ(t.messages[0].text, QString::fromUtf8(kNoTls));
    EXPECT_FALSE(server.sawLoginAttempt());
    EXPECT_EQ(server.messageCount(), 0);
}

}  // namespace
}  // namespace formsmith::test
