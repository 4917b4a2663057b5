// The e-mail dialog as the customer sees it: its widgets, the From check, a
// real send to a loopback server, the failures and Cancel during a send.
#include <gtest/gtest.h>

#include <cerrno>

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "tests/gui/email/email_test_support.h"

namespace formsmith::test {
namespace {

const QString kCertificateFailure =
    QStringLiteral("The mail server's certificate could not be verified, so the message was not sent.");

// Report lines shaped like an order with an encrypted block: the hex lines
// stand in for cipher text, which must travel unchanged.
// clang-format off
const std::vector<std::string> kOrderReport = {
    "Order from the Larkmoor form",
    "Widget x 2 = 24.00",
    "",
    ".a line starting with a dot",
    ".",
    "-----Start Encrypt 0000001C-----",
    "1F2E3D4C5B6A79881F2E3D4C5B6A79881F2E3D4C5B6A79881F2E3D4C5B6A7988",
    "00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF",
    "A0B1C2D3E4F5061728394A5B6C7D8E9F",
    "FFEEDDCCBBAA99887766554433221100",
    "-----Stop Encrypt-----",
    "Total: 24.00",
};
// clang-format on

QString joinedCrLf(const std::vector<std::string>& lines) {
    // Every line, the last included, ends in CRLF, and an empty list gives an empty string; this
    // matches the body the test server reports.
    QString out;
    for (const std::string& line : lines) out += QString::fromStdString(line) + "\r\n";
    return out;
}

// Compares the dialog's fixed layout, captions, colours and widget names with what the order form
// uses.
TEST(EmailDialogWidgets, LookAsTheOrderFormExpects) {
    DialogUnderTest t;
    EmailDialog& d = *t.dialog;
    EXPECT_EQ(d.windowTitle(), "E-Mail Order Form");
    EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "the dialog has a fixed size";
    EXPECT_EQ(d.width(), 445);
    EXPECT_GE(d.height(), 200);

    // The From, server and login boxes are left for the customer to type in.
    for (const char* name : {"EMFromName", "EMFromEMail", "EMServer", "EMUser", "EMPassword"}) {
        SCOPED_TRACE(name);
        auto* edit = t.find<QLineEdit>(name);
        ASSERT_NE(edit, nullptr);
        EXPECT_FALSE(edit->isReadOnly());
    }
    // The script fills these boxes; they are read-only and drawn in dark red.
    for (const char* name : {"EMToName", "EMToEMail", "EMSubject"}) {
        SCOPED_TRACE(name);
        auto* edit = t.find<QLineEdit>(name);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(128, 0, 0));
    }
    EXPECT_EQ(t.find<QLineEdit>("EMPassword")->echoMode(), QLineEdit::Password);

    // Gathers every label's caption so each expected caption can be looked for regardless of
    // widget order.
    QStringList labels;
    for (const QLabel* label : d.findChildren<QLabel*>()) labels << label->text();
    for (const char* text : {"From:", "To:", "Subject:", "Server:", "User:", "Password:", "Name", "E-mail"}) {
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    }

    auto* send = t.find<QPushButton>("SendButton");
    auto* cancel = t.find<QPushButton>("CancelButton");
    ASSERT_NE(send, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(send->text(), "Send it");
    EXPECT_TRUE(send->isDefault());
    EXPECT_EQ(cancel->text(), "Cancel");

    // The status panel is a sunken, bold, purple strip 24 pixels high, and its bottom row is the
    // dialog's last row.
    auto* panel = t.find<QLabel>("Panel1");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->height(), 24);
    EXPECT_EQ(panel->geometry().bottom(), d.height() - 1) << "the panel runs along the bottom";
    EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
    EXPECT_TRUE(panel->font().bold());
    EXPECT_EQ(panel->palette().color(QPalette::WindowText), QColor(128, 0, 128));
}

// Why `label` does not show its whole text at its present size; empty when it does.
std::string clipping(const QLabel* label) {
    // A label with no text cannot be clipped.
    if (label->text().isEmpty()) return {};
    const QSize size = label->size();
    // Wrapped labels need their widest word across and heightForWidth rows down; one-line labels
    // need their whole sizeHint.
    if (label->wordWrap()) {
        // Wrapped text needs its longest word across and all its lines down.
        if (label->minimumSizeHint().width() > size.width()) return "a word is wider than the label";
        if (label->heightForWidth(size.width()) > size.height()) return "the wrapped lines are taller than the label";
        return {};
    }
    if (label->sizeHint().width() > size.width()) return "the text is wider than the label";
    if (label->sizeHint().height() > size.height()) return "the text is taller than the label";
    return {};
}

// The parameter is a point size; 0 keeps the standard font.
class TextFit : public ::testing::TestWithParam<int> {};

TEST_P(TextFit, EveryLabelAndButtonShowsItsWholeText) {
    DialogUnderTest t;
    EmailDialog& d = *t.dialog;
    // Only a positive size replaces the font, so the 0 case checks the dialog as it opens.
    if (GetParam() > 0) d.setFont(QFont(d.font().family(), GetParam()));
    t.fill(QStringLiteral("mail.example"));
    d.show();
    // The longest status, as the panel shows it during a send.
    t.find<QLabel>("Panel1")->setText(smtpStatusText(9));
    // Lets the layout respond to show and the new text before sizes are read.
    QApplication::processEvents();
    // The standard font is 8 points.
    ASSERT_EQ(d.font().pointSize(), GetParam() > 0 ? GetParam() : 8);

    const QList<QLabel*> labels = d.findChildren<QLabel*>();
    // At least ten labels have to be found, or the loops below would prove too little.
    ASSERT_GE(labels.size(), 10);
    for (const QLabel* label : labels) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(clipping(label), "") << label->text().toStdString() << " in " << label->width() << "x"
                                       << label->height();
        // The label's bottom-right corner, mapped into dialog coordinates, must lie inside the
        // dialog, so nothing is cut off at its edge.
        EXPECT_TRUE(d.rect().contains(label->mapTo(&d, label->rect().bottomRight()))) << "inside the dialog";
    }
    for (const QPushButton* button : d.findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_LE(button->sizeHint().width(), button->width());
        EXPECT_LE(button->sizeHint().height(), button->height());
    }
    for (const QLineEdit* edit : d.findChildren<QLineEdit*>()) {
        SCOPED_TRACE(edit->objectName().toStdString());
        EXPECT_GE(edit->height(), edit->minimumSizeHint().height()) << "the typed text is not cut";
    }
    auto* panel = t.find<QLabel>("Panel1");
    EXPECT_EQ(panel->geometry().bottom(), d.height() - 1);
    EXPECT_EQ(panel->width(), d.width());
    EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "still a fixed size";
}

// Names the instances after the font, for example 0 as StandardFont and 14 as Font14pt.
std::string fontName(const ::testing::TestParamInfo<int>& font) {
    return font.param == 0 ? std::string("StandardFont") : "Font" + std::to_string(font.param) + "pt";
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextFit, ::testing::Values(0, 14, 24), fontName);

// A larger font enlarges the fixed size, and going back to the old font gives exactly the 445-wide
// size again.
TEST(EmailDialogWidgets, GrowsWithALargeFontAndShrinksBack) {
    DialogUnderTest t;
    EmailDialog& d = *t.dialog;
    const QSize standard = d.size();
    EXPECT_EQ(standard.width(), 445);
    const QFont font = d.font();
    d.setFont(QFont(font.family(), 24));
    EXPECT_GT(d.width(), standard.width());
    EXPECT_GT(d.height(), standard.height());
    d.setFont(font);
    EXPECT_EQ(d.size(), standard);
}

// Walks the focus chain from Send it and keeps only widgets that take Tab focus.
TEST(EmailDialogWidgets, TabOrderStartsAtSendIt) {
    DialogUnderTest t;
    const QStringList expected = {"SendButton", "CancelButton", "EMFromName", "EMFromEMail", "EMToName",
                                  "EMToEMail",  "EMSubject",    "EMServer",   "EMUser",      "EMPassword"};
    QStringList order;
    QWidget* w = t.find<QPushButton>("SendButton");
    // The chain is circular; the guard of 40 steps ends the walk if the ten names never turn up.
    for (int guard = 0; guard < 40 && order.size() < expected.size(); ++guard, w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus) order << w->objectName();
    }
    EXPECT_EQ(order, expected);
}

TEST(EmailDialogWidgets, ShowsTheFieldsTheScriptGave) {
    DialogUnderTest t;
    // The field order, traced by the checks below: to name, to address, server, from name, from
    // address, subject.
    EmailFields f{"Larkmoor \xC3\x96rders",    "orders@larkmoor.example",
                  "mail.larkmoor.example:587", "Ann",
                  "ann@example.com",           "Order 42"};
    t.dialog->setFields(f);
    t.dialog->show();
    EXPECT_EQ(t.find<QLineEdit>("EMToName")->text(), QString::fromUtf8("Larkmoor \xC3\x96rders"));
    EXPECT_EQ(t.find<QLineEdit>("EMToEMail")->text(), "orders@larkmoor.example");
    EXPECT_EQ(t.find<QLineEdit>("EMServer")->text(), "mail.larkmoor.example:587");
    EXPECT_EQ(t.find<QLineEdit>("EMFromName")->text(), "Ann");
    EXPECT_EQ(t.find<QLineEdit>("EMFromEMail")->text(), "ann@example.com");
    EXPECT_EQ(t.find<QLineEdit>("EMSubject")->text(), "Order 42");
    for (const char* name : {"EMToName", "EMToEMail", "EMServer", "EMFromName", "EMFromEMail", "EMSubject"}) {
        // Cursor position 0 makes a value longer than its box show from its first character.
        EXPECT_EQ(t.find<QLineEdit>(name)->cursorPosition(), 0) << name << ": a long value shows from its start";
    }
    // Focus arrives after show has been processed, so the test polls for up to 2 s.
    EXPECT_TRUE(waitFor([&] { return t.find<QPushButton>("SendButton")->hasFocus(); }, 2000));
}

// Codes 0 to 9 map to fixed texts; any other code, 10 or -1 for example, gives an empty text.
TEST(EmailDialogWidgets, StatusTextsForEveryCode) {
    const QStringList texts = {"",
                               "Connecting to Server...",
                               "Logging In...",
                               "Logging Out",
                               "Sending headers...",
                               "Sending commands...",
                               "Sending message body...",
                               "Sending attachment(s)...",
                               "Canceled",
                               "Encoding the attachment(s)..."};
    for (int code = 0; code < texts.size(); ++code) EXPECT_EQ(smtpStatusText(code), texts[code]) << code;
    EXPECT_EQ(smtpStatusText(10), "");
    EXPECT_EQ(smtpStatusText(-1), "");
}

// What the customer leaves in the From name and From address boxes.
struct FromCase {
    const char* name;
    const char* address;
};

class FromCheck : public ::testing::TestWithParam<FromCase> {};

// A missing From value stops the send before any connection: the error box appears over the open
// dialog, and no status is reported.
TEST_P(FromCheck, EmptyFromBoxKeepsTheDialogOpen) {
    SmtpTestServer server;
    DialogUnderTest t;
    // fill sets valid values, and then one or both From boxes are overwritten with the case's
    // text.
    t.fill(server.address());
    t.find<QLineEdit>("EMFromName")->setText(QString::fromUtf8(GetParam().name));
    t.find<QLineEdit>("EMFromEMail")->setText(QString::fromUtf8(GetParam().address));
    ASSERT_TRUE(t.sendAndWait());
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(t.messages[0].text, "Enter your name and e-mail address in the \"From\" boxes");
    EXPECT_TRUE(t.messages[0].dialogVisible);
    EXPECT_TRUE(t.dialog->isVisible());
    EXPECT_TRUE(t.find<QPushButton>("SendButton")->isEnabled());
    EXPECT_FALSE(t.dialog->sender().isSending());
    EXPECT_TRUE(t.statuses.empty());
}

INSTANTIATE_TEST_SUITE_P(Boxes, FromCheck,
                         ::testing::Values(FromCase{"", "ann@example.com"}, FromCase{"Ann Buyer", ""}, FromCase{"", ""},
                                           FromCase{"   ", "ann@example.com"}));

// One delivery: the sender name and subject, the report lines, and the charset and transfer
// encoding the server must see.
struct DeliveryCase {
    const char* what;
    const char* fromName;
    const char* subject;
    std::vector<std::string> report;
    const char* charset;
    const char* transferEncoding;
};

void PrintTo(const DeliveryCase& c, std::ostream* os) { *os << c.what; }

class Delivery : public ::testing::TestWithParam<DeliveryCase> {};

// Sends to the loopback test server and compares the envelope, the headers and the body it
// received.
TEST_P(Delivery, MessageArrivesWithHeadersAndReportIntact) {
    const DeliveryCase& c = GetParam();
    SmtpTestServer server;
    DialogUnderTest t;
    // To name, to address, server, from name, from address, subject, in that order.
    t.dialog->setFields({"Larkmoor Orders", "orders@larkmoor.example", server.address().toStdString(), c.fromName,
                         "ann@example.com", c.subject});
    t.report = c.report;
    // Counts finished signals, so the test can check the dialog closed exactly once and with which
    // result.
    QSignalSpy closed(t.dialog.get(), &QDialog::finished);
    ASSERT_TRUE(t.sendAndWait());

    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0].kind, MessageKind::Information);
    EXPECT_EQ(t.messages[0].text, "E-mail message sent successfully.");
    // The dialog is hidden before the success box appears.
    EXPECT_FALSE(t.messages[0].dialogVisible) << "the dialog closes before the box";
    EXPECT_TRUE(t.messages[0].sendEnabled);
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(0).toInt(), QDialog::Accepted);

    ASSERT_EQ(server.messageCount(), 1);
    const QJsonObject info = server.messageInfo(1);
    // The envelope sender is the From address, and the only recipient is the To address.
    EXPECT_EQ(info["mail_from"].toString(), "ann@example.com");
    EXPECT_EQ(info["rcpt_tos"].toArray(), QJsonArray{"orders@larkmoor.example"});
    EXPECT_EQ(info["from"].toString(), QString::fromUtf8(c.fromName) + " <ann@example.com>");
    EXPECT_EQ(info["to"].toString(), "Larkmoor Orders <orders@larkmoor.example>");
    EXPECT_EQ(info["subject"].toString(), QString::fromUtf8(c.subject));
    EXPECT_EQ(info["content_type"].toString(), "text/plain");
    EXPECT_EQ(info["charset"].toString(), c.charset);
    EXPECT_EQ(info["transfer_encoding"].toString(), c.transferEncoding);
    // Dot-led lines, the lone dot and the hex block must come through byte for byte, which proves
    // the SMTP dot handling is undone.
    EXPECT_EQ(info["body"].toString(), joinedCrLf(c.report));
    EXPECT_FALSE(info["tls"].toBool()) << "this server offers no STARTTLS";

    // Date comes first; the Message-ID ends with the sender's domain and is directly followed by
    // MIME-Version.
    const QByteArray raw = server.rawMessage(1);
    EXPECT_TRUE(raw.startsWith("Date: ")) << raw.left(200).toStdString();
    EXPECT_TRUE(raw.contains("\r\nMessage-ID: <"));
    EXPECT_TRUE(raw.contains("@example.com>\r\nMIME-Version: 1.0\r\n"));

    // One session: connect, greet, envelope, data, quit.
    EXPECT_EQ(t.statuses, (std::vector<int>{1, 2, 5, 4, 6, 3}));
}

// ASCII text goes as us-ascii 7bit; the second case's non-ASCII name, subject and report switch to
// utf-8 quoted-printable; an empty report still sends an empty body.
INSTANTIATE_TEST_SUITE_P(
    Reports, Delivery,
    ::testing::Values(DeliveryCase{"ascii order", "Ann Buyer", "Order 42", kOrderReport, "us-ascii", "7bit"},
                      DeliveryCase{"utf-8 order",
                                   "Zo\xC3\xAB \xC3\x9Cnal",
                                   "Bestellung Gr\xC3\xB6\xC3\x9F"
                                   "e M \xE2\x80\x94 2",
                                   {"Preis: 12 \xE2\x82\xAC", "a=b", "trailing blank ", "1F2E3D4C5B6A7988"},
                                   "utf-8",
                                   "quoted-printable"},
                      DeliveryCase{"empty report", "Ann Buyer", "Order 42", {}, "us-ascii", "7bit"}));

// One failure and the exact error text expected.
struct FailureCase {
    const char* what;
    QStringList serverArgs;  // empty: no server at all
    const char* serverBox;   // used as typed when no server runs
    const char* expected;    // "{port}" stands for the running server's port
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

class SendFailure : public ::testing::TestWithParam<FailureCase> {};

// Every failure closes the dialog as Rejected before the error box shows, and leaves Send it
// enabled.
TEST_P(SendFailure, ShowsTheErrorAndClosesTheDialog) {
    const FailureCase& c = GetParam();
    std::unique_ptr<SmtpTestServer> server;
    if (!c.serverArgs.isEmpty()) server = std::make_unique<SmtpTestServer>(c.serverArgs);
    DialogUnderTest t;
    t.fill(server ? server->address() : QString::fromUtf8(c.serverBox));
    // The first override is the send's time-out in milliseconds; 1000 makes the silent-server case
    // fail after 1 s.
    t.dialog->setTestOverrides({1000, {}, {}});
    QSignalSpy closed(t.dialog.get(), &QDialog::finished);
    ASSERT_TRUE(t.sendAndWait());

    QString expected = QString::fromUtf8(c.expected);
    // address() is "host:port", so section 1 of it is the port put in place of "{port}".
    if (server) expected.replace(QStringLiteral("{port}"), server->address().section(':', 1));
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(t.messages[0].text, expected);
    EXPECT_FALSE(t.messages[0].dialogVisible);
    EXPECT_TRUE(t.messages[0].sendEnabled);
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(0).toInt(), QDialog::Rejected);
    if (server) {
        // No message may reach the server after a rejection.
        EXPECT_EQ(server->messageCount(), 0);
    }
}

// The server's reply is shown without its three-digit code, enhanced code included. A typed server
// is trimmed, with any port dropped from the message, and a name that is not a valid host is
// quoted as typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SendFailure,
    ::testing::Values(
        FailureCase{"550 at RCPT", {"--mode", "reject"}, "", "No such user here"},
        FailureCase{"553 at MAIL with an enhanced code",
                    {"--mode", "reject", "--reject-at", "mail", "--reject-reply",
                     "553 5.1.8 Sender address rejected: Domain not found"},
                    "",
                    "5.1.8 Sender address rejected: Domain not found"},
        FailureCase{"554 at DATA",
                    {"--mode", "reject", "--reject-at", "data", "--reject-reply", "554 Transaction failed"},
                    "",
                    "Transaction failed"},
        FailureCase{"451 temporary failure",
                    {"--mode", "reject", "--reject-reply", "451 4.3.0 Try again later"},
                    "",
                    "4.3.0 Try again later"},
        FailureCase{"unknown host",
                    {},
                    "no-such-host.invalid",
                    "Could not find the mail server no-such-host.invalid: the name does not resolve."},
        FailureCase{"unknown host with a port",
                    {},
                    " no-such-host.invalid:2525 ",
                    "Could not find the mail server no-such-host.invalid: the name does not resolve."},
        FailureCase{"server box naming no host",
                    {},
                    "mail server/x",
                    "Could not find the mail server mail server/x: the name does not resolve."},
        FailureCase{"empty server box", {}, "", "Could not find the mail server: the \"Server\" box is empty."},
        FailureCase{"blank server box", {}, "   ", "Could not find the mail server: the \"Server\" box is empty."},
        FailureCase{"silent server",
                    {"--mode", "silent"},
                    "",
                    "The mail server 127.0.0.1 on port {port} did not answer in time."}));

// A refused connection gets its own text, with the host and port that were tried.
TEST(SendFailure, NothingListeningIsARefusedConnectionNamingServerAndPort) {
    // Port 1 on loopback: nothing listens there, the connection is refused.
    DialogUnderTest t;
    t.fill(QStringLiteral("127.0.0.1:1"));
    ASSERT_TRUE(t.sendAndWait());
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(t.messages[0].text,
              "Could not connect to the mail server 127.0.0.1 on port 1: the connection was refused.");
}

// The three ways a customer can cancel a send.
enum class CancelBy { Button, EscapeKey, CloseBox };

// Far longer than any test waits, so only a hang can reach it.
constexpr int kLongTimeoutMs = 60'000;

void PrintTo(CancelBy by, std::ostream* os) {
    *os << (by == CancelBy::Button ? "Cancel button" : by == CancelBy::EscapeKey ? "Escape key" : "close box");
}

class CancelDuringSend : public ::testing::TestWithParam<CancelBy> {};

TEST_P(CancelDuringSend, AbortsShowsCanceledAndCloses) {
    // The silent server accepts the connection and never replies, so the send stays at "Connecting
    // to Server..." until cancelled.
    SmtpTestServer server({"--mode", "silent"});
    DialogUnderTest t;
    t.fill(server.address());
    // The long time-out means only the cancel can end this send.
    t.dialog->setTestOverrides({kLongTimeoutMs, {}, {}});
    QSignalSpy closed(t.dialog.get(), &QDialog::finished);
    t.dialog->show();
    QTest::mouseClick(t.find<QPushButton>("SendButton"), Qt::LeftButton);
    // Clicking Send it starts the send at once and disables the button while it runs.
    ASSERT_TRUE(t.dialog->sender().isSending());
    EXPECT_FALSE(t.find<QPushButton>("SendButton")->isEnabled());
    EXPECT_EQ(t.find<QLabel>("Panel1")->text(), "Connecting to Server...");
    QTest::qWait(200);  // the server has the connection and keeps quiet
    ASSERT_TRUE(t.messages.empty());

    // Cancel must not wait for the server: a polite close of a connection to
    // a silent server would hang the window until the send's time-out.
    QElapsedTimer cancelling;
    cancelling.start();
    switch (GetParam()) {
    case CancelBy::Button:
        QTest::mouseClick(t.find<QPushButton>("CancelButton"), Qt::LeftButton);
        break;
    case CancelBy::EscapeKey:
        QTest::keyClick(t.dialog.get(), Qt::Key_Escape);
        break;
    case CancelBy::CloseBox:
        t.dialog->close();
        break;
    }
    // Cancelling has to return well before the time-out, so the connection is dropped rather than
    // closed politely.
    EXPECT_LT(cancelling.elapsed(), kLongTimeoutMs / 2);

    // The error box comes after the cancel, so the test polls for it for up to 5 s.
    ASSERT_TRUE(waitFor([&] { return !t.messages.empty(); }, 5000));
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(t.messages[0].text, "Operation has been canceled");
    EXPECT_EQ(t.messages[0].panelText, "Canceled");
    EXPECT_FALSE(t.messages[0].dialogVisible);
    // The last status is 8, "Canceled", which the panel also shows.
    EXPECT_EQ(t.statuses.back(), 8);
    EXPECT_FALSE(t.dialog->sender().isSending());
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(0).toInt(), QDialog::Rejected);
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelDuringSend,
                         ::testing::Values(CancelBy::Button, CancelBy::EscapeKey, CancelBy::CloseBox));

// With no send running, Cancel just hides the dialog: no box, no status.
TEST(CancelWhenIdle, ClosesWithoutAMessage) {
    DialogUnderTest t;
    t.fill(QStringLiteral("mail"));
    QSignalSpy closed(t.dialog.get(), &QDialog::finished);
    t.dialog->show();
    QTest::mouseClick(t.find<QPushButton>("CancelButton"), Qt::LeftButton);
    EXPECT_FALSE(t.dialog->isVisible());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(t.messages.empty());
    EXPECT_TRUE(t.statuses.empty());
}

TEST(Responsiveness, EventsRunWhileSendingUnderExec) {
    // exec() as the runtime calls it. A timer counts ticks while the send
    // waits on a silent server and then presses Cancel; if the send blocked
    // the event loop, no tick would come before the 10 s time-out.
    SmtpTestServer server({"--mode", "silent"});
    DialogUnderTest t;
    t.fill(server.address());
    // 10 s is the time-out the ticks must beat.
    t.dialog->setTestOverrides({10'000, {}, {}});
    int ticksWhileSending = 0;
    QTimer ticker;
    ticker.setInterval(20);
    // Ticks count only while a send runs; the fifth one, about 100 ms in, clicks Cancel, and that
    // can only happen if the event loop keeps turning.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!t.dialog->sender().isSending()) return;
        if (++ticksWhileSending == 5) QTest::mouseClick(t.find<QPushButton>("CancelButton"), Qt::LeftButton);
    });
    // exec() blocks, so the click is queued to run once exec's event loop has started.
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(t.find<QPushButton>("SendButton"), Qt::LeftButton);
        ticker.start();
    });
    // exec returns Rejected once the cancel closes the dialog.
    const int result = t.dialog->exec();
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_GE(ticksWhileSending, 5);
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0].text, "Operation has been canceled");
}

// A failed send must not leave the dialog disabled or showing a stale status when the script opens
// it again.
TEST(NextShow, AfterAFailedSendSendItIsEnabledAndTheStatusEmpty) {
    SmtpTestServer rejecting({"--mode", "reject"});
    DialogUnderTest t;
    t.fill(rejecting.address());
    ASSERT_TRUE(t.sendAndWait());
    ASSERT_EQ(t.messages.back().text, "No such user here");
    // The panel still holds the last status after the failure; the next show has to clear it.
    EXPECT_FALSE(t.find<QLabel>("Panel1")->text().isEmpty()) << "the panel showed the send's progress";

    // The script runs ReportToEmail again, now with a working server.
    SmtpTestServer accepting;
    t.fill(accepting.address());
    t.dialog->show();
    EXPECT_TRUE(t.find<QPushButton>("SendButton")->isEnabled());
    EXPECT_EQ(t.find<QLabel>("Panel1")->text(), "");
    EXPECT_EQ(t.find<QLineEdit>("EMServer")->text(), accepting.address());
    t.dialog->hide();
    ASSERT_TRUE(t.sendAndWait());
    EXPECT_EQ(t.messages.back().text, "E-mail message sent successfully.");
    EXPECT_EQ(accepting.messageCount(), 1);
}

// Typing that the script did not overwrite is kept, except the password, and the script's new
// values replace what was typed.
TEST(NextShow, AfterAFailedSendTheCustomersTypingIsKeptButNotThePassword) {
    SmtpTestServer server;
    DialogUnderTest t;
    // The script leaves the sender for the customer and names a server the
    // customer corrects.
    const EmailFields given{"Larkmoor Orders", "orders@larkmoor.example", "mail.larkmoor.invalid", "", "", "Order 42"};
    t.dialog->setFields(given);
    t.dialog->show();
    QTest::keyClicks(t.find<QLineEdit>("EMFromName"), "Ann Buyer");
    QTest::keyClicks(t.find<QLineEdit>("EMFromEMail"), "ann@example.com");
    t.find<QLineEdit>("EMServer")->clear();
    QTest::keyClicks(t.find<QLineEdit>("EMServer"), server.address());
    QTest::keyClicks(t.find<QLineEdit>("EMUser"), "ann");
    QTest::keyClicks(t.find<QLineEdit>("EMPassword"), "secret");
    // A login needs a secure connection, which this server does not offer.
    ASSERT_TRUE(t.sendAndWait());
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(t.messages[0].text, "The mail server does not offer a secure connection, so the message was not sent.");
    EXPECT_FALSE(t.dialog->isVisible());
    EXPECT_EQ(server.messageCount(), 0);

    // The script runs ReportToEmail again with the same values.
    t.dialog->setFields(given);
    t.dialog->show();
    struct Kept {
        const char* box;
        QString text;
    };
    for (const Kept& k :
         {Kept{"EMFromName", "Ann Buyer"}, Kept{"EMFromEMail", "ann@example.com"}, Kept{"EMServer", server.address()},
          Kept{"EMUser", "ann"}, Kept{"EMPassword", ""}, Kept{"EMToName", "Larkmoor Orders"},
          Kept{"EMToEMail", "orders@larkmoor.example"}, Kept{"EMSubject", "Order 42"}}) {
        EXPECT_EQ(t.find<QLineEdit>(k.box)->text(), k.text) << k.box;
    }
    EXPECT_EQ(t.find<QLabel>("Panel1")->text(), "");

    // Without the login the kept values send the order.
    t.find<QLineEdit>("EMUser")->clear();
    t.dialog->hide();
    ASSERT_TRUE(t.sendAndWait());
    EXPECT_EQ(t.messages.back().text, "E-mail message sent successfully.");
    ASSERT_EQ(server.messageCount(), 1);
    EXPECT_EQ(server.messageInfo(1)["from"].toString(), "Ann Buyer <ann@example.com>");

    // A value the script changes replaces what the customer typed.
    EmailFields changed = given;
    changed.fromName = "Bob Buyer";
    t.find<QLineEdit>("EMFromName")->setText("typed again");
    t.dialog->setFields(changed);
    EXPECT_EQ(t.find<QLineEdit>("EMFromName")->text(), "Bob Buyer");
    EXPECT_EQ(t.find<QLineEdit>("EMFromEMail")->text(), "ann@example.com");
}

// Cancel clears the password but keeps the user name for the next show.
TEST(NextShow, CancelForgetsThePassword) {
    DialogUnderTest t;
    t.fill(QStringLiteral("mail.example"));
    t.dialog->show();
    QTest::keyClicks(t.find<QLineEdit>("EMUser"), "ann");
    QTest::keyClicks(t.find<QLineEdit>("EMPassword"), "secret");
    QTest::mouseClick(t.find<QPushButton>("CancelButton"), Qt::LeftButton);
    t.dialog->show();
    EXPECT_EQ(t.find<QLineEdit>("EMPassword")->text(), "");
    EXPECT_EQ(t.find<QLineEdit>("EMUser")->text(), "ann");
}

}  // namespace
}  // namespace formsmith::test
