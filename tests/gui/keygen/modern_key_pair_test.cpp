// The kind of key in the key-pair command: the choice in the size dialog, a
// modern key file with and without a passphrase, and fsd reading it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include "core/block/entropy_pool.h"
#include "core/block/report.h"
#include "core/crypto/key_file.h"
#include "core/crypto/modern_key.h"
#include "keygen/create_key_pair.h"
#include "tests/gui/keygen/key_press_helpers.h"

namespace formsmith::test {
namespace {

using keygen::KeyPairDialogs;
using keygen::KeySizeDialog;

class ModernKeyPair : public ::testing::Test {
public:
    void expectAllAnswered() {
        EXPECT_EQ(answers.remaining(), 0);
        EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join("; ").toStdString();
    }

    QTemporaryDir dir;
    QWidget window;
    KeyPairDialogs dialogs{&window};
    ModalAnswerer answers;
};

TEST_F(ModernKeyPair, TheDialogOffersBothKindsWithClassic1536Preselected) {
    KeySizeDialog* d = dialogs.sizeDialog();
    auto* classic = d->findChild<QRadioButton*>("KindClassic");
    auto* modern = d->findChild<QRadioButton*>("KindModern");
    ASSERT_TRUE(classic && modern);
    EXPECT_EQ(classic->text(), QString::fromUtf8("Classic (512–1536 bits, readable by older decryptors)"));
    EXPECT_EQ(modern->text(), "Modern (X25519, authenticated)");
    EXPECT_TRUE(classic->isChecked());
    EXPECT_TRUE(d->findChild<QRadioButton*>("KeySize1536")->isChecked());
    EXPECT_EQ(d->kind(), KeySizeDialog::Kind::Classic);
    EXPECT_FALSE(d->findChild<QGroupBox*>("PassphraseGroup")->isEnabled());
    EXPECT_TRUE(d->findChild<QGroupBox*>("KeySizeRG")->isEnabled());

    modern->click();
    EXPECT_EQ(d->kind(), KeySizeDialog::Kind::Modern);
    EXPECT_FALSE(d->findChild<QGroupBox*>("KeySizeRG")->isEnabled());
    EXPECT_TRUE(d->findChild<QGroupBox*>("PassphraseGroup")->isEnabled());
    auto* pass = d->findChild<QLineEdit*>("PassphraseEdit");
    auto* repeat = d->findChild<QLineEdit*>("RepeatPassphraseEdit");
    EXPECT_EQ(pass->echoMode(), QLineEdit::Password);
    EXPECT_EQ(repeat->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(pass->accessibleName().isEmpty());
    EXPECT_FALSE(repeat->accessibleName().isEmpty());
    QTest::keyClicks(pass, "abc");
    EXPECT_FALSE(okButton(d)->isEnabled());
    EXPECT_EQ(d->findChild<QLabel*>("PassphrasesDifferLabel")->text(), "The two passphrases differ.");
    QTest::keyClicks(repeat, "abc");
    EXPECT_TRUE(okButton(d)->isEnabled());
    EXPECT_EQ(d->findChild<QLabel*>("PassphrasesDifferLabel")->text(), "");
    EXPECT_EQ(d->passphrase(), "abc");
    // A classic key has no passphrase, whatever the boxes hold.
    classic->click();
    EXPECT_TRUE(okButton(d)->isEnabled());
    EXPECT_EQ(d->passphrase(), "");
}

// Makes a modern key through the dialogs and returns its path.
QString makeModernKey(ModernKeyPair& t, const QString& passphrase) {
    t.answers.then(chooseModernKey(passphrase)).then(chooseFile(t.dir.filePath("modern.fsk")));
    const QString path = keygen::createKeyPair(&t.window, false, t.dialogs);
    t.expectAllAnswered();
    return path;
}

std::string modernOrder(const crypto::KeyMaterial& key) {
    EntropyPool pool;
    Report report;
    report.addLine("Order 1001");
    EXPECT_FALSE(report.startEncrypt(crypto::modernKeyText(key.modernPublic), pool).has_value());
    report.addLine("Card 4111 1111 1111 1111");
    report.stopEncrypt();
    return report.text();
}

TEST_F(ModernKeyPair, WithoutPassphraseNoKeyPressesAndFsdDecrypts) {
    const QString path = makeModernKey(*this, "");
    ASSERT_EQ(path, dir.filePath("modern.fsk"));
    const crypto::KeyLoadResult loaded = crypto::loadKeyFile(path.toStdString());
    ASSERT_TRUE(loaded.ok) << loaded.message;
    EXPECT_TRUE(loaded.key.hasModern);
    EXPECT_FALSE(loaded.key.hasClassic);

    QFile order(dir.filePath("order.txt"));
    ASSERT_TRUE(order.open(QIODevice::WriteOnly));
    order.write(QByteArray::fromStdString(modernOrder(loaded.key)));
    order.close();
    QProcess fsd;
    fsd.start(FORMSMITH_BIN_DIR "/fsd", {dir.filePath("order.txt"), dir.filePath("plain.txt"), path});
    ASSERT_TRUE(fsd.waitForFinished(30000));
    EXPECT_EQ(fsd.exitCode(), 0) << fsd.readAllStandardOutput().toStdString();
    QFile plain(dir.filePath("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    EXPECT_EQ(plain.readAll(),
              "Order 1001\r\n-----Start Decrypt-----\r\nCard 4111 1111 1111 1111\r\n-----Stop Decrypt-----\r\n");
}

TEST_F(ModernKeyPair, APassphraseProtectsTheKeyAndIsNotKeptInTheDialog) {
    const QString path = makeModernKey(*this, QString::fromUtf8("Grüße 1"));
    ASSERT_FALSE(path.isEmpty());
    crypto::KeyLoadResult loaded = crypto::loadKeyFile(path.toStdString());
    ASSERT_TRUE(loaded.needsPassphrase);
    EXPECT_FALSE(crypto::unlockKey(loaded, "Grüße 2"));
    EXPECT_TRUE(crypto::unlockKey(loaded, "Grüße 1"));
    EXPECT_TRUE(dialogs.sizeDialog()->findChild<QLineEdit*>("PassphraseEdit")->text().isEmpty());
    EXPECT_TRUE(dialogs.sizeDialog()->findChild<QLineEdit*>("RepeatPassphraseEdit")->text().isEmpty());
    // The kind is offered again next time.
    EXPECT_EQ(dialogs.sizeDialog()->kind(), KeySizeDialog::Kind::Modern);
}

TEST_F(ModernKeyPair, DifferingPassphrasesCannotBeConfirmed) {
    const QString other = "two";
    answers.then(chooseModernKey("one", &other));
    EXPECT_TRUE(keygen::createKeyPair(&window, false, dialogs).isEmpty());
    expectAllAnswered();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

}  // namespace
}  // namespace formsmith::test
