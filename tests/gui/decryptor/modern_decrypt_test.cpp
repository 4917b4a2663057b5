// The decryptor window with modern keys: both kinds of block in one text, a
// damaged modern block, and the passphrase of a protected key file.
#include <QInputDialog>

#include "core/crypto/modern_key.h"
#include "tests/gui/decryptor/decryptor_fixture.h"
#include "tests/support/saved_mail.h"

namespace formsmith::test {
namespace {

class ModernDecrypt : public DecryptorWindowTest {
protected:
    void SetUp() override {
        DecryptorWindowTest::SetUp();
        ASSERT_TRUE(crypto::makeModernKeyPair(modern));
    }

    void decrypt() { toolButton("DecryptButton")->click(); }

    // A key file with both pairs, the modern one protected when `passphrase` is given.
    QString writeBothKeys(const std::string& passphrase = {}) {
        const QString path = dir.filePath("both.fsk");
        writeBytes(path,
                   QByteArray::fromStdString(crypto::keyFileText(modern, passphrase) + crypto::keyFileText(classic)));
        return path;
    }

    // "Order 5", a modern block, a classic block, "Total", a modern block.
    QStringList mixedOrder() {
        const std::string modernKey = crypto::modernKeyText(modern.modernPublic);
        return qtLines(writtenOrder({{"", {"Order 5"}},
                                     {modernKey, {"Card 4111 1111 1111 1111"}},
                                     {publicKeyText(classic), {"CVC 123"}},
                                     {"", {"Total 9.90"}},
                                     {modernKey, {"Name Zoë"}}}));
    }

    // Answers the passphrase dialog with `text`, noting its label.
    ModalAnswerer::Answer typePassphrase(const QString& text, QString& label) {
        return [text, &label](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), "PassphraseDialog");
            EXPECT_EQ(dialog->textEchoMode(), QLineEdit::Password);
            label = dialog->labelText();
            dialog->findChild<QLineEdit*>()->insert(text);
            dialog->accept();
        };
    }

    crypto::KeyMaterial classic = testKey(crypto::KeySize::Bits768, 3);
    crypto::KeyMaterial modern;
};

const QStringList kPlain = {"Order 5",
                            "-----Start Decrypt-----",
                            "Card 4111 1111 1111 1111",
                            "-----Stop Decrypt-----",
                            "-----Start Decrypt-----",
                            "CVC 123",
                            "-----Stop Decrypt-----",
                            "Total 9.90",
                            "-----Start Decrypt-----",
                            QString::fromUtf8("Name Zoë"),
                            "-----Stop Decrypt-----"};

TEST_F(ModernDecrypt, BothKindsInOneTextDecrypt) {
    keyBox()->setText(writeBothKeys());
    setEditorLines(mixedOrder());
    decrypt();
    EXPECT_EQ(editorLines(), kPlain);
}

// The order as the mail program saves it: each shape opened, then decrypted.
TEST_F(ModernDecrypt, BothKindsInASavedMailDecrypt) {
    keyBox()->setText(writeBothKeys());
    const QStringList report = mixedOrder();
    for (const SavedMail& shape : savedOrderMails(stdLines(report))) {
        SCOPED_TRACE(shape.name);
        openSavedMail(shape);
        EXPECT_EQ(editorLines(), report);
        decrypt();
        EXPECT_EQ(editorLines(), kPlain);
    }
}

TEST_F(ModernDecrypt, ADamagedModernBlockIsNamedAndLeftOut) {
    keyBox()->setText(writeBothKeys());
    QStringList lines = mixedOrder();
    lines[3][2] = lines[3][2] == QChar('0') ? QChar('1') : QChar('0');
    setEditorLines(lines);
    SeenBox box;
    answers.then(clickOk(box));
    decrypt();
    EXPECT_EQ(box.text, "block at line 2 is damaged: not decrypted");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(editorLines(), QStringList{"Order 5"} + kPlain.mid(4));
}

TEST_F(ModernDecrypt, AProtectedKeyAsksForItsPassphrase) {
    const QString key = writeBothKeys("window words");
    keyBox()->setText(key);
    const QStringList input = mixedOrder();

    // Wrong: an error, the text as it was.
    setEditorLines(input);
    QString label;
    SeenBox wrong;
    answers.then(typePassphrase("window word", label)).then(clickOk(wrong));
    decrypt();
    EXPECT_EQ(label, "Passphrase for key file " + key + ":");
    EXPECT_EQ(wrong.text, "Wrong passphrase for key file " + key);
    EXPECT_EQ(wrong.icon, QMessageBox::Critical);
    EXPECT_EQ(editorLines(), input);

    // Empty: wrong too.
    SeenBox empty;
    answers.then(typePassphrase("", label)).then(clickOk(empty));
    decrypt();
    EXPECT_EQ(empty.text, "Wrong passphrase for key file " + key);
    EXPECT_EQ(editorLines(), input);

    // Cancelled: nothing shown, nothing changed.
    answers.then(cancelDialog());
    decrypt();
    EXPECT_EQ(editorLines(), input);

    // Right.
    answers.then(typePassphrase("window words", label));
    decrypt();
    EXPECT_EQ(editorLines(), kPlain);
}

// Without a modern block in the text the passphrase is not asked for: the
// classic block decrypts with the file's classic pair.
TEST_F(ModernDecrypt, ClassicBlocksAloneDoNotAskForThePassphrase) {
    keyBox()->setText(writeBothKeys("never asked"));
    setEditorLines(qtLines(writtenOrder({{"", {"Order 6"}}, {publicKeyText(classic), {"CVC 123"}}})));
    decrypt();
    EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join("; ").toStdString();
    EXPECT_EQ(editorLines(), (QStringList{"Order 6", "-----Start Decrypt-----", "CVC 123", "-----Stop Decrypt-----"}));
}

TEST_F(ModernDecrypt, LoadKeyTakesAProtectedKeyWithoutComplaint) {
    const QString key = writeBothKeys("pw");
    answers.then(chooseFile(key));
    toolButton("LoadKeyFileButton")->click();
    EXPECT_EQ(keyBox()->text(), key);
}

}  // namespace
}  // namespace formsmith::test
