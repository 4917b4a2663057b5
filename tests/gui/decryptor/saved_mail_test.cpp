// Orders opened or pasted as the mail program saves the e-mail: the message's
// text reaches the editor decoded, and decrypts to the report lines.
#include <QApplication>
#include <QClipboard>

#include "tests/gui/decryptor/decryptor_fixture.h"
#include "tests/support/saved_mail.h"

namespace formsmith::test {
namespace {

using crypto::KeySize;

class OrderMail : public DecryptorWindowTest {};

TEST_F(OrderMail, EachShapeOpenedOrPastedDecryptsToTheReportLines) {
    const auto key = testKey(KeySize::Bits1024);
    keyBox()->setText(writeKey(key, "merchant.fsk"));
    // A line that soft-wraps into pieces starting with "From ", and a secret
    // line that becomes two 2,000-digit block lines.
    QString fromPieces;
    while (fromPieces.size() < 2000) fromPieces += "From ";
    QString longSecret;
    for (int i = 0; i < 2000; ++i) longSecret += QChar('0' + i % 10);
    const QStringList before = {
        QString::fromUtf8("Bestellung von Zo\xC3\xAB \xC3\x9Cnal"), fromPieces,
        QString::fromUtf8("From the Larkmoor form: 2 \xC3\x97 Widget \xC3\xA0 12 \xE2\x82\xAC")};
    const QStringList after = {QString::fromUtf8("Total 24.00 \xE2\x82\xAC")};
    const QStringList report = order(key, before, {"Card 4111 1111 1111 1111", longSecret}, after);
    const QStringList decrypted =
        before +
        QStringList{"-----Start Decrypt-----", "Card 4111 1111 1111 1111", longSecret, "-----Stop Decrypt-----"} +
        after;
    bool first = true;
    for (const SavedMail& shape : savedOrderMails(stdLines(report))) {
        SCOPED_TRACE(shape.name);
        openSavedMail(shape);
        EXPECT_EQ(editorLines(), report) << "the editor shows the order's text, not the message";
        menuItem("Decrypt1")->trigger();
        EXPECT_EQ(editorLines(), decrypted);

        memo()->clear();
        QApplication::clipboard()->setText(QString::fromStdString(shape.bytes));
        if (first) {
            // The keyboard's paste goes to the editor itself, not to the menu item.
            memo()->setFocus();
            QTest::keyClick(memo(), Qt::Key_V, Qt::ControlModifier);
        } else {
            toolButton("PasteButton")->click();
        }
        first = false;
        EXPECT_EQ(editorLines(), report);
        toolButton("DecryptButton")->click();
        EXPECT_EQ(editorLines(), decrypted);
    }
    memo()->document()->setModified(false);
}

// Text pasted into an order already in the editor lands at the cursor, and
// text that only looks like mail headers is pasted as it is.
TEST_F(OrderMail, PastedMessagesGoToTheCursorAndOtherTextIsPastedAsItIs) {
    memo()->setPlainText("Phone order, see below:\n");
    memo()->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(
        "MIME-Version: 1.0\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\nCard=3D4111=\r\n 1111\r\n");
    toolButton("PasteButton")->click();
    EXPECT_EQ(editorLines(), QStringList({"Phone order, see below:", "Card=4111 1111"}));

    const QString headersOnly = "From: jane@example.com\nSubject: Order=3D1\n\nTotal=3D19.90";
    memo()->clear();
    QApplication::clipboard()->setText(headersOnly);
    menuItem("Paste1")->trigger();
    EXPECT_EQ(memo()->toPlainText(), headersOnly);
    memo()->document()->setModified(false);
}

}  // namespace
}  // namespace formsmith::test
