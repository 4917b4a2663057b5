// Decrypt in the window: the key box, the key loader's failures, the pass
// stopping with partial output, orders pasted from mail, and a key chosen
// with Load key.
#include <QApplication>
#include <QClipboard>
#include <QDir>

#include "tests/gui/decryptor/decryptor_fixture.h"

namespace formsmith::test {
namespace {

using crypto::KeySize;

const QString kUnexpectedEnd = "Unexpected end of file during decryption.";

// What a message box showed and what the editor held while it was open.
struct Stop {
    SeenBox box;
    QStringList editorAtBox;
};

class Decrypt : public DecryptorWindowTest {
protected:
    ModalAnswerer::Answer noteStop(Stop& stop) {
        return [this, &stop](QWidget* modal) {
            stop.editorAtBox = editorLines();
            clickOk(stop.box)(modal);
        };
    }

    void decrypt() { toolButton("DecryptButton")->click(); }
};

TEST_F(Decrypt, KeyFileProblemsAreReportedAndLeaveTheEditorAlone) {
    const auto key = testKey(KeySize::Bits768);
    const QStringList input = order(key, {"Order 17"}, {"Card 4111 1111 1111 1111"}, {"Thank you"});
    const QString noPrivate = dir.filePath("public-only.fsk");
    writeBytes(noPrivate, "Version=FS12\r\nPublicKey768=" + publicKeyQText(key).toLatin1() + "\r\n");
    const QString badHex = dir.filePath("damaged.fsk");
    writeBytes(badHex, "Version=FS12\r\nPrivateKey=ZZZZZZZZ00000000000000000000000000000000\r\nPublicKey768=" +
                           publicKeyQText(key).toLatin1() + "\r\n");
    QDir(dir.path()).mkdir("folder.fsk");

    struct Case {
        QString keyBox;
        QString message;
        QMessageBox::Icon icon;
    };
    const std::vector<Case> cases = {
        {"", "Select a key file on toolbar", QMessageBox::Information},
        {dir.filePath("missing.fsk"), "Error opening " + dir.filePath("missing.fsk"), QMessageBox::Critical},
        {dir.filePath("folder.fsk"), "Error opening " + dir.filePath("folder.fsk"), QMessageBox::Critical},
        {noPrivate, "Could not load public/private keys in " + noPrivate, QMessageBox::Critical},
        {badHex, "Invalid hexadecimal number 'ZZZZZZZZ' in " + badHex, QMessageBox::Critical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        keyBox()->setText(c.keyBox);
        setEditorLines(input);
        Stop stop;
        answers.then(noteStop(stop));
        decrypt();
        EXPECT_EQ(stop.box.count, 1);
        EXPECT_EQ(stop.box.text, c.message);
        EXPECT_EQ(stop.box.icon, c.icon);
        EXPECT_EQ(editorLines(), input);
        EXPECT_EQ(keyBox()->text(), c.keyBox);
    }
}

TEST_F(Decrypt, APassThatStopsKeepsTheLinesProducedSoFar) {
    const auto key = testKey(KeySize::Bits768);
    const auto otherKey = testKey(KeySize::Bits768, 2);
    keyBox()->setText(writeKey(key, "merchant.fsk"));

    // Order 17, header, three ephemeral lines (768 bits), two data pairs, end, Thank you.
    const QStringList good = order(key, {"Order 17"}, {"Card 4111 1111 1111 1111", "Exp 12/29"}, {"Thank you"});
    ASSERT_EQ(good.size(), 11);
    QStringList damagedData = good;
    damagedData[5] = "ZZ" + good[5].mid(2);
    QStringList damagedHeader = good;
    damagedHeader[1] = "-----Start Encrypt ZZZZZZZZ -----";
    const QString loneLine = "   " + good[7] + "  ";

    struct Case {
        const char* name;
        QStringList input;
        QString message;
        QStringList atBox;   // the editor while the message shows
        QStringList after;   // the editor once Decrypt has finished
    };
    const QStringList started = {"Order 17", "-----Start Decrypt-----", "Card 4111 1111 1111 1111"};
    const std::vector<Case> cases = {
        {"block for another key", order(otherKey, {"Order 17"}, {"x"}, {"Thank you"}),
         "Public key mismatch: " + publicKeyQText(otherKey).left(8), {"Order 17"}, {"Order 17"}},
        {"text ends inside the ephemeral value", good.mid(0, 3), kUnexpectedEnd, {"Order 17"}, {"Order 17"}},
        {"lone last data line", good.mid(0, 7) << loneLine, kUnexpectedEnd, started, started + QStringList{loneLine}},
        {"damaged data group", damagedData, "Invalid hexadecimal number 'ZZ' in line 6",
         {"Order 17", "-----Start Decrypt-----"}, {"Order 17", "-----Start Decrypt-----"}},
        {"damaged header", damagedHeader, "Invalid hexadecimal number 'ZZZZZZZZ' in line 2", {"Order 17"},
         {"Order 17"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->setWindowTitle(kCaption);
        setEditorLines(c.input);
        Stop stop;
        answers.then(noteStop(stop));
        decrypt();
        EXPECT_EQ(stop.box.count, 1);
        EXPECT_EQ(stop.box.text, c.message);
        EXPECT_EQ(stop.box.icon, QMessageBox::Critical);
        EXPECT_EQ(stop.editorAtBox, c.atBox);
        EXPECT_EQ(editorLines(), c.after);
        EXPECT_EQ(window->windowTitle(), kCaption);
    }
}

TEST_F(Decrypt, TextWithoutBlocksAndAnEmptyEditorStayAsTheyAre) {
    const QString keyPath = writeKey(testKey(KeySize::Bits512), "merchant.fsk");
    keyBox()->setText(keyPath);
    const QStringList plain = {"Dear merchant,", "", "  indented\tand tabbed  ", "-----Stop Encrypt-----",
                               QString::fromUtf8("Zo\xC3\xAB paid 12,50 \xE2\x82\xAC") + QChar(0x00A0) + "net",
                               "-----Start Encrypt- not a header", ""};
    for (const QStringList& input : {plain, QStringList()}) {
        setEditorLines(input);
        menuItem("Decrypt1")->trigger();
        EXPECT_EQ(editorLines(), input);
        EXPECT_EQ(window->windowTitle(), kCaption);
        EXPECT_EQ(keyBox()->text(), keyPath);
    }
}

// Two blocks in one order, pasted from a mail program that indents lines and
// leaves blanks at their ends; every key size, each order for its own key.
TEST_F(Decrypt, AnOrderPastedFromMailDecryptsForEveryKeySize) {
    for (KeySize size : crypto::kAllKeySizes) {
        SCOPED_TRACE(crypto::bitsOf(size));
        const auto key = testKey(size, 3);
        keyBox()->setText(writeKey(key, QString("key%1.fsk").arg(crypto::bitsOf(size))));
        const QStringList first = order(key, {"Order 17", ""}, {"Card 4111 1111 1111 1111", "", "Exp 12/29"},
                                        {"Ship to: 1 Main St"});
        const QStringList second = order(key, {}, {"CVV 123"}, {"Thank you"});
        QStringList mailed;
        for (const QString& line : first + second) mailed << ("   " + line + (mailed.size() % 2 ? " \t" : "  "));

        memo()->clear();
        QApplication::clipboard()->setText(mailed.join("\r\n"));
        toolButton("PasteButton")->click();
        ASSERT_EQ(editorLines(), mailed);
        decrypt();

        EXPECT_EQ(editorLines(), QStringList({mailed[0], mailed[1], "-----Start Decrypt-----",
                                              "Card 4111 1111 1111 1111", "", "Exp 12/29", "-----Stop Decrypt-----",
                                              mailed[first.size() - 1], "-----Start Decrypt-----", "CVV 123",
                                              "-----Stop Decrypt-----", mailed.last()}));
    }
}

TEST_F(Decrypt, AKeyChosenWithLoadKeyIsUsedByTheNextDecrypt) {
    const auto first = testKey(KeySize::Bits1024, 4);
    const auto second = testKey(KeySize::Bits1536, 5);
    const QString firstPath = writeKey(first, "first.fsk");
    const QString secondPath = writeKey(second, "second.fsk");
    keyBox()->setText(firstPath);
    const QStringList input = order(second, {"Order 18"}, {"Card 5500 0000 0000 0004"}, {});

    setEditorLines(input);
    Stop stop;
    answers.then(noteStop(stop));
    decrypt();
    EXPECT_EQ(stop.box.text, "Public key mismatch: " + publicKeyQText(second).left(8));

    SeenFileDialog seen;
    answers.then(chooseFile(secondPath, &seen));
    toolButton("LoadKeyFileButton")->click();
    EXPECT_EQ(seen.objectName, "KeyFileDialog");
    EXPECT_EQ(seen.title, "Open Key File");
    EXPECT_EQ(seen.nameFilters, QStringList({"Key files (*.fsk)", "All files (*.*)"}));
    EXPECT_EQ(seen.defaultSuffix, "fsk");
    EXPECT_EQ(seen.fileMode, QFileDialog::ExistingFile);
    EXPECT_EQ(seen.proposedName, "first.fsk");  // the key box's file
    EXPECT_EQ(keyBox()->text(), secondPath);

    setEditorLines(input);
    decrypt();
    EXPECT_EQ(editorLines(),
              QStringList({"Order 18", "-----Start Decrypt-----", "Card 5500 0000 0000 0004", "-----Stop Decrypt-----"}));

    // Cancelling Load key keeps the box.
    answers.then(cancelDialog());
    menuItem("Loadkey1")->trigger();
    EXPECT_EQ(keyBox()->text(), secondPath);

    // The file is read afresh on every pass: a key file replaced meanwhile is used at once.
    writeKey(first, "second.fsk");
    setEditorLines(order(first, {}, {"Exp 01/30"}, {}));
    decrypt();
    EXPECT_EQ(editorLines(), QStringList({"-----Start Decrypt-----", "Exp 01/30", "-----Stop Decrypt-----"}));
}

}  // namespace
}  // namespace formsmith::test
