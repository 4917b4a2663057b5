// The whole key-pair command: dialogs answered as the merchant would, the
// key file checked on disk, and a key made here used by the console decryptor.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include "core/block/entropy_pool.h"
#include "core/block/report.h"
#include "core/crypto/key_file.h"
#include "keygen/create_key_pair.h"
#include "tests/gui/keygen/key_press_helpers.h"

namespace formsmith::test {
namespace {

using keygen::KeyPairDialogs;

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class CreateKeyPair : public ::testing::Test {
protected:
    void expectAllAnswered() {
        EXPECT_EQ(answers.remaining(), 0);
        EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join("; ").toStdString();
    }

    // Saves under the proposed name, in the test's folder.
    ModalAnswerer::Answer saveProposedName(SeenFileDialog& seen) {
        return [this, &seen](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            const QString name = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
            chooseFile(dir.filePath(name), &seen)(modal);
        };
    }

    QTemporaryDir dir;
    QWidget window;  // owns the dialogs, as a program's main window does
    KeyPairDialogs dialogs{&window};
    ModalAnswerer answers;
};

class CreateKeyPairSizes : public CreateKeyPair, public ::testing::WithParamInterface<int> {};

TEST_P(CreateKeyPairSizes, WritesAnOwnerOnlyKeyFileNamedAfterItsCheckWord) {
    const int bits = GetParam();
    SeenFileDialog seen;
    answers.then(chooseKeySize(bits)).then(pressTwentyKeys()).then(saveProposedName(seen));
    const QString path = keygen::createKeyPair(&window, false, dialogs);
    expectAllAnswered();

    EXPECT_EQ(seen.objectName, "KeySaveDialog");
    EXPECT_EQ(seen.title, "Save as");
    EXPECT_EQ(seen.nameFilters, QStringList({"Key files (*.fsk)", "All files (*.*)"}));
    EXPECT_EQ(seen.defaultSuffix, "fsk");
    EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptSave);
    EXPECT_FALSE(seen.confirmsOverwrite);
    EXPECT_EQ(path, dir.filePath(seen.proposedName));

    const QList<QByteArray> lines = readAll(path).split('\n');
    ASSERT_EQ(lines.size(), 4);  // three lines, each ended by CR LF
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[0], "Version=FS12\r");
    EXPECT_TRUE(lines[1].startsWith("PrivateKey=")) << lines[1].toStdString();
    EXPECT_EQ(lines[1].size(), 11 + 40 + 1);
    const QByteArray publicName = bits == 512 ? "PublicKey=" : "PublicKey" + QByteArray::number(bits) + "=";
    EXPECT_TRUE(lines[2].startsWith(publicName)) << lines[2].toStdString();
    const QByteArray publicKey = lines[2].mid(publicName.size()).chopped(1);
    EXPECT_EQ(publicKey.size(), bits / 4);
    EXPECT_EQ(publicKey, publicKey.toUpper());
    EXPECT_EQ(seen.proposedName, QString::fromLatin1(publicKey.left(8)) + ".fsk");

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const crypto::KeyLoadResult loaded = crypto::loadKeyFile(path.toStdString());
    ASSERT_TRUE(loaded.ok) << loaded.message;
    EXPECT_EQ(crypto::bitsOf(loaded.key.size), bits);
}

INSTANTIATE_TEST_SUITE_P(AllSizes, CreateKeyPairSizes, ::testing::Values(512, 768, 1024, 1536));

TEST_F(CreateKeyPair, AKeyMadeFromTwentyPressesDecryptsAnOrderInFsd) {
    SeenFileDialog seen;
    answers.then(chooseKeySize(1024)).then(pressTwentyKeys()).then(saveProposedName(seen));
    const QString keyPath = keygen::createKeyPair(&window, false, dialogs);
    expectAllAnswered();
    ASSERT_FALSE(keyPath.isEmpty());

    // The order form takes the public key text as the key file holds it.
    QByteArray publicKey;
    for (const QByteArray& line : readAll(keyPath).split('\n')) {
        if (line.startsWith("PublicKey1024=")) publicKey = line.mid(14).trimmed();
    }
    ASSERT_EQ(publicKey.size(), 256);
    EntropyPool pool;
    Report report;
    report.addLine("Order 1001");
    ASSERT_FALSE(report.startEncrypt(publicKey.toStdString(), pool).has_value());
    report.addLine("Card 4111 1111 1111 1111");
    report.addLine("Exp 12/29");
    report.stopEncrypt();
    report.addLine("Total 12.50");
    writeAll(dir.filePath("order.txt"), QByteArray::fromStdString(report.text()));

    QProcess fsd;
    fsd.start(FORMSMITH_BIN_DIR "/fsd", {dir.filePath("order.txt"), dir.filePath("plain.txt"), keyPath});
    ASSERT_TRUE(fsd.waitForFinished(30000));
    EXPECT_EQ(fsd.exitCode(), 0) << fsd.readAllStandardOutput().toStdString();
    EXPECT_EQ(readAll(dir.filePath("plain.txt")),
              "Order 1001\r\n-----Start Decrypt-----\r\nCard 4111 1111 1111 1111\r\nExp 12/29\r\n"
              "-----Stop Decrypt-----\r\nTotal 12.50\r\n");
}

TEST_F(CreateKeyPair, TwoKeyPairsInOneRunDifferAndTheSizeChoiceIsKept) {
    answers.then(chooseKeySize(768)).then(pressTwentyKeys()).then(chooseFile(dir.filePath("first.fsk")));
    answers.then(chooseKeySize(0)).then(pressTwentyKeys()).then(chooseFile(dir.filePath("second.fsk")));
    ASSERT_EQ(keygen::createKeyPair(&window, false, dialogs), dir.filePath("first.fsk"));
    ASSERT_EQ(keygen::createKeyPair(&window, false, dialogs), dir.filePath("second.fsk"));
    expectAllAnswered();

    const crypto::KeyLoadResult first = crypto::loadKeyFile(dir.filePath("first.fsk").toStdString());
    const crypto::KeyLoadResult second = crypto::loadKeyFile(dir.filePath("second.fsk").toStdString());
    ASSERT_TRUE(first.ok && second.ok);
    EXPECT_EQ(second.key.size, crypto::KeySize::Bits768);
    EXPECT_NE(first.key.privateKey, second.key.privateKey);
    EXPECT_NE(first.key.publicKey, second.key.publicKey);
}

TEST_F(CreateKeyPair, CancellingAnyDialogEndsTheCommandWithoutAFile) {
    struct Case {
        const char* name;
        std::vector<ModalAnswerer::Answer> steps;
    };
    const std::vector<Case> cases = {
        {"size dialog", {cancelDialog()}},
        {"close box of the key-press dialog", {chooseKeySize(0), [](QWidget* modal) { modal->close(); }}},
        {"key-press dialog before twenty presses",
         {chooseKeySize(0),
          [](QWidget* modal) {
              for (int i = 0; i < 19; ++i) pressKey(modal, Qt::Key_X);
              okButton(modal)->click();  // disabled: ignored
              modal->close();
          }}},
        {"save dialog", {chooseKeySize(0), pressTwentyKeys(), cancelDialog()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& step : c.steps) answers.then(step);
        EXPECT_EQ(keygen::createKeyPair(&window, false, dialogs), QString());
        expectAllAnswered();
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
    }
}

TEST_F(CreateKeyPair, AnExistingFileIsReplacedSilentlyOrOnlyAfterTheQuestion) {
    const QString path = dir.filePath("merchant.fsk");
    writeAll(path, "old key");

    // Asked, answered No, then the save dialog is cancelled: the file stays.
    SeenFileDialog seen;
    QString question;
    answers.then(chooseKeySize(512)).then(pressTwentyKeys()).then(chooseFile(path, &seen));
    answers.then([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        question = box->text();
        box->button(QMessageBox::No)->click();
    });
    answers.then(cancelDialog());
    EXPECT_EQ(keygen::createKeyPair(&window, true, dialogs), QString());
    expectAllAnswered();
    EXPECT_TRUE(seen.confirmsOverwrite);
    EXPECT_TRUE(question.contains("merchant.fsk")) << question.toStdString();
    EXPECT_EQ(readAll(path), "old key");

    // Asked and answered Yes.
    answers.then(chooseKeySize(512)).then(pressTwentyKeys()).then(chooseFile(path));
    answers.then([](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click(); });
    EXPECT_EQ(keygen::createKeyPair(&window, true, dialogs), path);
    expectAllAnswered();
    EXPECT_TRUE(readAll(path).startsWith("Version=FS12\r\n"));

    // Not asked at all: the decryptor window's way.
    writeAll(path, "old key");
    answers.then(chooseKeySize(512)).then(pressTwentyKeys()).then(chooseFile(path, &seen));
    EXPECT_EQ(keygen::createKeyPair(&window, false, dialogs), path);
    expectAllAnswered();
    EXPECT_FALSE(seen.confirmsOverwrite);
    EXPECT_TRUE(readAll(path).startsWith("Version=FS12\r\n"));
}

TEST_F(CreateKeyPair, AFileThatCannotBeCreatedIsReportedWithTheErrorIcon) {
    const QString path = dir.filePath("no-such-folder/merchant.fsk");
    SeenBox box;
    answers.then(chooseKeySize(512)).then(pressTwentyKeys()).then(chooseFile(path)).then(clickOk(box));
    EXPECT_EQ(keygen::createKeyPair(&window, false, dialogs), QString());
    expectAllAnswered();
    EXPECT_EQ(box.count, 1);
    EXPECT_EQ(box.text, "Error creating " + path);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

}  // namespace
}  // namespace formsmith::test
