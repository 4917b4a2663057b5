// An order sent through the e-mail dialog to a real SMTP server on loopback,
// saved as the server received it, and decrypted by fsd from that file.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/crypto/key_file.h"
#include "tests/core/block/block_fixture.h"
#include "tests/gui/email/email_test_support.h"
#include "tests/support/mailed_order.h"

namespace formsmith::test {
namespace {

// True only when the file opens and every byte is written.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Sends an order through the dialog to a loopback server, checks the mail as it arrived, then
// writes that mail and the key to files and runs fsd on them.
TEST(SavedOrderMail, ASentOrderSavedAsReceivedDecryptsWithFsd) {
    const auto key = testKey(crypto::KeySize::Bits1536);
    const MailedOrder order = mailedOrder(key);

    SmtpTestServer server;
    ASSERT_TRUE(server.started());
    DialogUnderTest t;
    // Fields in order: recipient name, recipient address, server, sender name, sender address,
    // subject; the recipient name and the subject carry non-ASCII UTF-8 bytes.
    t.dialog->setFields(
        {"L\xC3\xA4"
         "den & S\xC3\xB6hne",
         "orders@larkmoor.example", server.address().toStdString(), "Zo\xC3\xAB \xC3\x9Cnal", "zoe@example.org",
         "Bestellung \xE2\x80\x94 Gr\xC3\xB6\xC3\x9F"
         "e M"});
    t.report = order.report;
    ASSERT_TRUE(t.sendAndWait());
    ASSERT_EQ(t.messages.size(), 1u);
    ASSERT_EQ(t.messages[0].text, "E-mail message sent successfully.");
    ASSERT_EQ(server.messageCount(), 1);
    const QByteArray received = server.rawMessage(1);
    // No line a mailbox would mark with ">", soft-wrapped pieces included.
    for (const QByteArray& line : received.split('\n')) EXPECT_FALSE(line.startsWith("From ")) << line.toStdString();

    QTemporaryDir dir;
    const QString saved = dir.filePath("saved-mail.eml");
    const QString keyFile = dir.filePath("key.fsk");
    const QString out = dir.filePath("out.txt");
    ASSERT_TRUE(writeFile(saved, received));
    // fsd reads the key from a key file in the text form that crypto::keyFileText produces.
    ASSERT_TRUE(writeFile(keyFile, QByteArray::fromStdString(crypto::keyFileText(key))));
    QProcess fsd;
    // Arguments: the saved mail, the output file, the key file.
    fsd.start(QStringLiteral(FORMSMITH_BIN_DIR "/fsd"), {saved, out, keyFile});
    ASSERT_TRUE(fsd.waitForFinished(60'000));
    EXPECT_EQ(fsd.exitCode(), 0);
    EXPECT_EQ(fsd.readAllStandardOutput(), "Formsmith 1.5 command line decryption module\nDecryption was successful\n");

    QByteArray expected;
    // fsd's output is expected to be every decrypted line ending in CRLF, the last line included.
    for (const std::string& line : order.decrypted) expected += QByteArray::fromStdString(line) + "\r\n";
    QFile output(out);
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    EXPECT_EQ(output.readAll(), expected);
}

}  // namespace
}  // namespace formsmith::test
