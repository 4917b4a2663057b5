// Decrypt in the window: the key box, key files that cannot serve, a pass
// that stops leaving the text alone, one undoable edit on success, blocks cut
// off at the end, orders pasted from mail, and a key chosen with Load key.
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QProcess>

#include <memory>

#include "apps/decryptor/text_lines.h"
#include "tests/gui/decryptor/decryptor_fixture.h"

namespace formsmith::test {
namespace {

using crypto::KeySize;

// The error message for text that runs out inside a block; the cut-off cases below expect it with
// the "E:" prefix, before the warning.
const QString kUnexpectedEnd = "Unexpected end of file during decryption.";

// What a message box showed and what the editor held while it was open.
struct Stop {
    // Filled in by clickOk: how many boxes it answered, with the text and icon of the box.
    SeenBox box;
    // The editor's lines taken while the box was still open, so a test can tell whether text was
    // put in before the box showed and taken out again afterwards.
    QStringList editorAtBox;
};

class Decrypt : public DecryptorWindowTest {
protected:
    // The handler takes the editor's lines first and then lets clickOk record and close the box.
    // It holds `stop` by reference, so `stop` must outlive the decrypt() call that opens the box;
    // each caller declares it just before queuing the handler.
    ModalAnswerer::Answer noteStop(Stop& stop) {
        return [this, &stop](QWidget* modal) {
            stop.editorAtBox = editorLines();
            clickOk(stop.box)(modal);
        };
    }

    // The same action that the "Decrypt1" menu item reaches in
    // TextWithoutBlocksAndAnEmptyEditorStayAsTheyAre.
    void decrypt() { toolButton("DecryptButton")->click(); }
};

// Key files the window cannot use, each with the message naming its reason.
struct BadKeyFile {
    QString path;
    QString message;
};

class DecryptKeys : public Decrypt {
protected:
    // Writes one bad key file of each kind beside a usable one for `key`.
    std::vector<BadKeyFile> badKeyFiles(const crypto::KeyMaterial& key) {
        // Written with CRLF and shared by two files, so that each of them lacks exactly one part
        // of a key file.
        const QByteArray publicLine = "PublicKey768=" + publicKeyQText(key).toLatin1() + "\r\n";
        // A plain letter under a key-file name: it has no key lines at all.
        const QString text = dir.filePath("letter.fsk");
        writeBytes(text, "Dear merchant,\r\nplease find the order attached.\r\n");
        // A version line and a public key, but no PrivateKey line.
        const QString noPrivate = dir.filePath("public-only.fsk");
        writeBytes(noPrivate, "Version=FS12\r\n" + publicLine);
        // Takes the second line of the real key file text and drops its first 11 characters (the
        // length of "PrivateKey="), keeping 40 characters of the value; no public line follows.
        const QString noPublic = dir.filePath("private-only.fsk");
        writeBytes(noPublic, "Version=FS12\r\nPrivateKey=" +
                                 QByteArray::fromStdString(crypto::keyFileText(key)).split('\n')[1].mid(11, 40) +
                                 "\r\n");
        // The first eight characters are not hex digits, and the expected message quotes just
        // those eight.
        const QString badHex = dir.filePath("damaged.fsk");
        writeBytes(badHex, "Version=FS12\r\nPrivateKey=ZZZZZZZZ00000000000000000000000000000000\r\n" + publicLine);
        const QString pipe = dir.filePath("pipe.fsk");
        // mkfifo returns 0 on success; the expected message treats the pipe as not a regular file
        // rather than as a file that failed to open.
        EXPECT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // The prefix shared by three of the five messages below.
        const QString keys = "Could not load public/private keys in ";
        return {
            {pipe, "Error opening " + pipe + ": not a regular file"},
            {text, keys + text + ": it is not a key file"},
            {noPrivate, keys + noPrivate + ": it holds no private key"},
            {noPublic, keys + noPublic + ": it holds no public key"},
            {badHex, "Invalid hexadecimal number 'ZZZZZZZZ' in " + badHex},
        };
    }
};

TEST_F(DecryptKeys, KeyFileProblemsAreReportedWithTheirReasonAndLeaveTheEditorAlone) {
    const auto key = testKey(KeySize::Bits768);
    const QStringList input = order(key, {"Order 17"}, {"Card 4111 1111 1111 1111"}, {"Thank you"});
    // A folder with a key-file name, expected to be reported as "Is a directory".
    QDir(dir.path()).mkdir("folder.fsk");

    struct Case {
        QString keyBox;
        QString message;
        QMessageBox::Icon icon;
    };
    // Only the empty key box gives an Information box; every file problem is Critical.
    std::vector<Case> cases = {
        {"", "Choose a key file first: File/Load key (Ctrl+K)", QMessageBox::Information},
        {dir.filePath("missing.fsk"), "Error opening " + dir.filePath("missing.fsk") + ": No such file or directory",
         QMessageBox::Critical},
        {dir.filePath("folder.fsk"), "Error opening " + dir.filePath("folder.fsk") + ": Is a directory",
         QMessageBox::Critical},
    };
    for (const BadKeyFile& bad : badKeyFiles(key)) cases.push_back({bad.path, bad.message, QMessageBox::Critical});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        keyBox()->setText(c.keyBox);
        // Refilled on every case, so a change made by one case cannot hide in the next.
        setEditorLines(input);
        Stop stop;
        // Queued before the click, because the box opens while decrypt() is still running.
        answers.then(noteStop(stop));
        decrypt();
        EXPECT_EQ(stop.box.count, 1);
        EXPECT_EQ(stop.box.text, c.message);
        EXPECT_EQ(stop.box.icon, c.icon);
        // A key problem leaves the text alone, adds nothing to undo and leaves the key box as
        // typed.
        EXPECT_EQ(editorLines(), input);
        EXPECT_FALSE(memo()->document()->isUndoAvailable());
        EXPECT_EQ(keyBox()->text(), c.keyBox);
    }
}

TEST_F(DecryptKeys, AKeyFileIsReportedWhenItIsChosen) {
    const auto key = testKey(KeySize::Bits768);
    const QString good = writeKey(key, "merchant.fsk");
    for (const BadKeyFile& bad : badKeyFiles(key)) {
        SCOPED_TRACE(bad.message.toStdString());
        // Reset to the good file each time, so the check below shows that choosing the bad file
        // replaced it.
        keyBox()->setText(good);
        SeenBox box;
        // Handlers are used in queue order: first the file dialog, then the box that reports the
        // file.
        answers.then(chooseFile(bad.path)).then(clickOk(box));
        toolButton("LoadKeyFileButton")->click();
        EXPECT_EQ(box.count, 1);
        EXPECT_EQ(box.text, bad.message);
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        // The choice stands: the merchant may mend the file and decrypt.
        EXPECT_EQ(keyBox()->text(), bad.path);
    }

    // A usable key file is taken without a word.
    answers.then(chooseFile(good));
    // The menu item reaches the same Load key action as the tool button; this time no box handler
    // is queued.
    menuItem("Loadkey1")->trigger();
    EXPECT_EQ(keyBox()->text(), good);
}

TEST_F(Decrypt, APassThatStopsLeavesTheTextAsItWas) {
    const auto key = testKey(KeySize::Bits768);
    const auto otherKey = testKey(KeySize::Bits768, 2);
    keyBox()->setText(writeKey(key, "merchant.fsk"));

    // Order 17, header, three ephemeral lines (768 bits), two data pairs, end, Thank you, Jane Doe.
    const QStringList good =
        order(key, {"Order 17"}, {"Card 4111 1111 1111 1111", "Exp 12/29"}, {"Thank you", "Jane Doe"});
    ASSERT_EQ(good.size(), 12);
    QStringList damagedData = good;
    damagedData[5] = "ZZ" + good[5].mid(2);
    QStringList damagedHeader = good;
    damagedHeader[1] = "-----Start Encrypt ZZZZZZZZ -----";
    QStringList otherCheckWord = good;
    // A check word made of hex digits but not this key's, so it is reported as a key mismatch, not
    // as bad hex.
    otherCheckWord[1] = "-----Start Encrypt 0BADF00D -----";
    QStringList noStopLine = good;
    noStopLine.removeAt(9);

    struct Case {
        const char* name;
        QStringList input;
        QString message;
    };
    const std::vector<Case> cases = {
        {"block for another key", order(otherKey, {"Order 17"}, {"x"}, {"Thank you"}),
         "Public key mismatch: " + publicKeyQText(otherKey).left(8)},
        {"check word changed", otherCheckWord, "Public key mismatch: 0BADF00D"},
        {"text ends inside the ephemeral value", good.mid(0, 3), kUnexpectedEnd},
        {"cut in the middle of an ephemeral line", good.mid(0, 3) << good[3].left(20),
         "Invalid hexadecimal number '" + good[3].mid(16, 4) + "' in line 4"},
        {"end line removed", noStopLine, "Invalid hexadecimal number 'Th' in line 10"},
        {"damaged data group", damagedData, "Invalid hexadecimal number 'ZZ' in line 6"},
        {"damaged header", damagedHeader, "Invalid hexadecimal number 'ZZZZZZZZ' in line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the plain caption, so any change to the title shows up.
        window->setWindowTitle(kCaption);
        setEditorLines(c.input);
        Stop stop;
        answers.then(noteStop(stop));
        decrypt();
        EXPECT_EQ(stop.box.count, 1);
        EXPECT_EQ(stop.box.text, c.message);
        EXPECT_EQ(stop.box.icon, QMessageBox::Critical);
        // Unlike a cut-off block, a failed pass must not put text in even while the box is open.
        EXPECT_EQ(stop.editorAtBox, c.input);
        EXPECT_EQ(editorLines(), c.input);
        // Not even an edit that was taken back: nothing to undo, nothing to save.
        EXPECT_FALSE(memo()->document()->isUndoAvailable());
        EXPECT_FALSE(memo()->document()->isModified());
        EXPECT_EQ(window->windowTitle(), kCaption);
    }
}

TEST_F(Decrypt, ASuccessfulPassIsOneEditThatUndoTakesBack) {
    const auto key = testKey(KeySize::Bits1024);
    keyBox()->setText(writeKey(key, "merchant.fsk"));
    // Empty lines in the plain and secret parts must come through; the header, ephemeral and data
    // lines become the Start/Stop Decrypt pair around the secret lines.
    const QStringList input = order(key, {"Order 19", ""}, {"Card 4111 1111 1111 1111", "", "Exp 12/29"}, {"Bye"});
    const QStringList decrypted = {"Order 19", "",          "-----Start Decrypt-----", "Card 4111 1111 1111 1111",
                                   "",         "Exp 12/29", "-----Stop Decrypt-----",  "Bye"};
    setEditorLines(input);
    // A successful pass must clear an older status note.
    window->statusBar()->showMessage("an earlier note");
    decrypt();
    EXPECT_EQ(editorLines(), decrypted);
    EXPECT_EQ(statusText(), "");
    EXPECT_TRUE(memo()->document()->isModified());

    memo()->setFocus();
    // Undo through the key shortcut on the focused editor, so the shortcut path is tested and not
    // just a call to undo().
    QTest::keySequence(window->windowHandle(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(editorLines(), input);
    EXPECT_FALSE(memo()->document()->isUndoAvailable()) << "the pass was more than one edit";
    // Undo also brings back the unmodified state, so the pass is counted as the only change.
    EXPECT_FALSE(memo()->document()->isModified());
    // Redo, through its own shortcut, puts the decrypted text back.
    QTest::keySequence(window->windowHandle(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_EQ(editorLines(), decrypted);
}

// What the editor held while each box showed, and the boxes in order.
struct Outcome {
    // The icon letter comes from decryptNoting: E for Critical, W for Warning, ? for anything
    // else.
    QStringList boxes;  // icon letter and text: "E:..." error, "W:..." warning
    // Overwritten at each box, so it holds the editor as it stood at the last box.
    QStringList editorAtBoxes;
    QStringList editor;

    // The defaulted comparison lets EXPECT_EQ compare whole outcomes.
    bool operator==(const Outcome&) const = default;
};

// Used by gtest to print an Outcome when an expectation fails; it shows the boxes and the final
// editor, not editorAtBoxes.
void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "boxes {" << o.boxes.join(" | ").toStdString() << "} editor {" << o.editor.join(" | ").toStdString() << "}";
}

class DecryptCutOff : public Decrypt {
protected:
    // Decrypts what the editor holds, answering up to `boxes` message boxes.
    Outcome decryptNoting(int boxes) {
        // Shared, so a handler left in the queue when fewer boxes show still points at live data
        // after this function returns.
        auto outcome = std::make_shared<Outcome>();
        for (int i = 0; i < boxes; ++i) {
            answers.then([this, outcome](QWidget* modal) {
                outcome->editorAtBoxes = editorLines();
                SeenBox seen;
                clickOk(seen)(modal);
                // An Information box becomes "?:" and fails any expected "E:" or "W:" entry.
                const char* kind = seen.icon == QMessageBox::Critical  ? "E:"
                                   : seen.icon == QMessageBox::Warning ? "W:"
                                                                       : "?:";
                outcome->boxes << kind + seen.text;
            });
        }
        decrypt();
        // Handlers still queued mean fewer boxes showed than the case expects.
        EXPECT_EQ(answers.remaining(), 0) << "fewer boxes than expected";
        outcome->editor = editorLines();
        return *outcome;
    }
};

QString cutOff(int line) {
    // The warning text, already prefixed with "W:".
    return QString("W:The encrypted block that starts in line %1 has no end line; the order may be cut off.").arg(line);
}

TEST_F(DecryptCutOff, ABlockWithoutAnEndLineIsPutInAndThenReported) {
    const auto key = testKey(KeySize::Bits768);
    keyBox()->setText(writeKey(key, "merchant.fsk"));
    // Order 17, header (line 2), three ephemeral lines, two data pairs, end, Thank you.
    const QStringList good = order(key, {"Order 17"}, {"Card 4111 1111 1111 1111", "Exp 12/29"}, {"Thank you"});
    ASSERT_EQ(good.size(), 11);
    // Seven lines; second.mid(0, 6) drops its end line.
    const QStringList second = order(key, {}, {"CVV 123"}, {});  // header, ephemeral lines, one pair, end

    struct Case {
        const char* name;
        QStringList input;
        QStringList editor;
        QStringList boxes;
    };
    const QString start = "-----Start Decrypt-----";
    const std::vector<Case> cases = {
        {"cut after the ephemeral value", good.mid(0, 5), {"Order 17", start}, {cutOff(2)}},
        {"cut after a data line", good.mid(0, 6), {"Order 17", start, good[5]}, {"E:" + kUnexpectedEnd, cutOff(2)}},
        {"cut after a whole pair", good.mid(0, 7), {"Order 17", start, "Card 4111 1111 1111 1111"}, {cutOff(2)}},
        {"a new header inside a block",
         good.mid(0, 7) + second,
         {"Order 17", start, "Card 4111 1111 1111 1111", start, "CVV 123", "-----Stop Decrypt-----"},
         {cutOff(2)}},
        {"two blocks cut off",
         good.mid(0, 7) + second.mid(0, 6),
         {"Order 17", start, "Card 4111 1111 1111 1111", start, "CVV 123"},
         {cutOff(2) + "\n" + cutOff(8).mid(2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setEditorLines(c.input);
        const Outcome outcome = decryptNoting(static_cast<int>(c.boxes.size()));
        EXPECT_EQ(outcome.boxes, c.boxes);
        // The output is in the editor before the first box shows.
        EXPECT_EQ(outcome.editorAtBoxes, c.editor) << "the output is put in before the boxes show";
        EXPECT_EQ(outcome.editor, c.editor);
    }
}

// The same order cut off at the end, opened from a file and pasted, with
// each kind of line break, with and without a break after its last line,
// and with an empty line after it (as a mail program may add).
TEST_F(DecryptCutOff, PastedTextAndTheSameTextOpenedFromAFileGiveTheSameResult) {
    const auto key = testKey(KeySize::Bits768);
    keyBox()->setText(writeKey(key, "merchant.fsk"));
    // "Order 17", the header, three ephemeral lines and one pair, with no end line.
    const QStringList cut = order(key, {"Order 17"}, {"Card 4111 1111 1111 1111"}, {}).mid(0, 7);
    const QStringList decrypted = {"Order 17", "-----Start Decrypt-----", "Card 4111 1111 1111 1111"};

    struct Ending {
        const char* name;
        QString tail;  // after the last line, in units of the line break
        QStringList editor;
        QStringList boxes;
    };
    const std::vector<Ending> endings = {
        {"no break after the last line", "", decrypted, {cutOff(2)}},
        {"a break after the last line", "%1", decrypted, {cutOff(2)}},
        {"an empty line after it", "%1%1", decrypted + QStringList{""}, {"E:" + kUnexpectedEnd, cutOff(2)}},
    };
    for (const char* lineBreak : {"\r\n", "\n", "\r"}) {
        for (const Ending& ending : endings) {
            // The line break appears in hex, so the trace name stays printable.
            SCOPED_TRACE(QString("%1, breaks %2").arg(ending.name, QString(lineBreak).toUtf8().toHex()).toStdString());
            const QString text = cut.join(lineBreak) + QString(ending.tail).replace("%1", lineBreak);
            const QString path = dir.filePath("received.txt");
            writeBytes(path, text.toLatin1());

            answers.then(chooseFile(path));
            // Opening from a file; the queued handler answers the file dialog with `path`.
            menuItem("Open1")->trigger();
            const Outcome opened = decryptNoting(static_cast<int>(ending.boxes.size()));

            // The paste goes into an empty editor that is not marked modified.
            memo()->clear();
            memo()->document()->setModified(false);
            QApplication::clipboard()->setText(text);
            toolButton("PasteButton")->click();
            const Outcome pasted = decryptNoting(static_cast<int>(ending.boxes.size()));

            // Both routes must read the text into the same lines and show the same boxes.
            EXPECT_EQ(pasted, opened);
            EXPECT_EQ(opened.editor, ending.editor);
            EXPECT_EQ(opened.boxes, ending.boxes);
            // Clears the modified flag, so the next ending starts unmodified.
            memo()->document()->setModified(false);
        }
    }
}

// fsd breaks lines at CR and LF only: a U+2028 (LINE SEPARATOR) is a
// character of its line. The window must read the same file into the same
// lines, so the decrypted text and the line a bad block is reported in agree.
TEST_F(DecryptCutOff, ALineSeparatorStaysInsideItsLineAsFsdKeepsIt) {
    const auto key = testKey(KeySize::Bits512);
    const QString keyPath = writeKey(key, "merchant.fsk");
    keyBox()->setText(keyPath);
    const QString separator(QChar::LineSeparator);
    // Separators inside plain and secret lines, on a line of their own and at the end of a line.
    const QStringList good = order(key, {"Order" + separator + "17", separator},
                                   {"Card" + separator + "4111 1111 1111 1111"}, {"Thank you" + separator});
    QStringList damaged = good;
    damaged[4].insert(4, separator);

    struct Fixture {
        const char* name;
        QStringList lines;
        int boxes;
    };
    // `boxes` is the number of boxes expected and also names the files of each case.
    for (const Fixture& fixture : {Fixture{"an order", good, 0}, Fixture{"a separator in a block", damaged, 1}}) {
        SCOPED_TRACE(fixture.name);
        const QString input = dir.filePath(QString("order-%1.txt").arg(fixture.boxes));
        writeBytes(input, (fixture.lines.join("\r\n") + "\r\n").toUtf8());

        const QString output = dir.filePath(QString("fsd-%1.txt").arg(fixture.boxes));
        QProcess fsd;
        // Passing -1 to waitForFinished means it waits without a time limit.
        fsd.start(FORMSMITH_BIN_DIR "/fsd", {input, output, keyPath});
        ASSERT_TRUE(fsd.waitForFinished(-1));
        // Every non-empty output line is kept; the last one is compared with the window's message.
        const QStringList said = QString::fromUtf8(fsd.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(said.isEmpty());

        answers.then(chooseFile(input));
        menuItem("Open1")->trigger();
        const Outcome inWindow = decryptNoting(fixture.boxes);
        if (fixture.boxes == 0) {
            ASSERT_EQ(fsd.exitCode(), 0) << said.join(" | ").toStdString();
            // fsd's output is split with decryptor::fileLines and must equal the window's
            // decrypted lines.
            const QStringList fromFsd = decryptor::fileLines(readBytes(output));
            EXPECT_EQ(inWindow.editor, fromFsd);
            EXPECT_TRUE(fromFsd.contains("Card" + separator + "4111 1111 1111 1111"));
            // A line holding only a separator survives as its own line.
            EXPECT_TRUE(fromFsd.contains(separator));
        } else {
            // On a bad block fsd exits with 1, and its last output line is the window's error
            // text.
            ASSERT_EQ(fsd.exitCode(), 1);
            ASSERT_EQ(inWindow.boxes.size(), 1);
            EXPECT_EQ(inWindow.boxes[0], "E:" + said.last());
            EXPECT_TRUE(said.last().endsWith(" in line 5")) << said.last().toStdString();
        }
        memo()->document()->setModified(false);
    }
}

TEST_F(Decrypt, TextWithoutBlocksAndAnEmptyEditorStayAsTheyAre) {
    const QString keyPath = writeKey(testKey(KeySize::Bits512), "merchant.fsk");
    keyBox()->setText(keyPath);
    // Lines that look like markers without being a header (a lone Stop Encrypt, a "Start Encrypt-"
    // prefix), tabs, blanks at line ends, non-ASCII text, a no-break space and an empty last line.
    const QStringList plain = {"Dear merchant,",
                               "",
                               "  indented\tand tabbed  ",
                               "-----Stop Encrypt-----",
                               QString::fromUtf8("Zo\xC3\xAB paid 12,50 \xE2\x82\xAC") + QChar(0x00A0) + "net",
                               "-----Start Encrypt- not a header",
                               ""};
    // The empty editor goes through the same checks.
    for (const QStringList& input : {plain, QStringList()}) {
        setEditorLines(input);
        window->statusBar()->clearMessage();
        menuItem("Decrypt1")->trigger();
        EXPECT_EQ(editorLines(), input);
        // With no block found, the result is a status note and not a box.
        EXPECT_EQ(statusText(), "No encrypted block was found.");
        EXPECT_FALSE(memo()->document()->isUndoAvailable());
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
        const QStringList first =
            order(key, {"Order 17", ""}, {"Card 4111 1111 1111 1111", "", "Exp 12/29"}, {"Ship to: 1 Main St"});
        const QStringList second = order(key, {}, {"CVV 123"}, {"Thank you"});
        QStringList mailed;
        // `mailed.size()` is the index of the line being added: even lines get two trailing
        // spaces, odd lines a space and a tab, and every line gets three leading spaces.
        for (const QString& line : first + second) mailed << ("   " + line + (mailed.size() % 2 ? " \t" : "  "));

        memo()->clear();
        QApplication::clipboard()->setText(mailed.join("\r\n"));
        toolButton("PasteButton")->click();
        // The paste keeps each line, blanks included.
        ASSERT_EQ(editorLines(), mailed);
        decrypt();

        // Plain lines keep their indents and trailing blanks; decrypted lines come out bare.
        // `mailed[first.size() - 1]` is the "Ship to" line, and the second order's header follows
        // it directly.
        EXPECT_EQ(editorLines(),
                  QStringList({mailed[0], mailed[1], "-----Start Decrypt-----", "Card 4111 1111 1111 1111", "",
                               "Exp 12/29", "-----Stop Decrypt-----", mailed[first.size() - 1],
                               "-----Start Decrypt-----", "CVV 123", "-----Stop Decrypt-----", mailed.last()}));
    }
}

TEST_F(Decrypt, AKeyChosenWithLoadKeyIsUsedByTheNextDecrypt) {
    const auto first = testKey(KeySize::Bits1024, 4);
    const auto second = testKey(KeySize::Bits1536, 5);
    ASSERT_TRUE(QDir(dir.path()).mkdir("keys"));
    const QString firstPath = writeKey(first, "keys/first.fsk");
    const QString secondPath = writeKey(second, "keys/second.fsk");
    keyBox()->setText(firstPath);
    // Encrypted for `second` while the box names the first key, so the first pass must be a
    // mismatch.
    const QStringList input = order(second, {"Order 18"}, {"Card 5500 0000 0000 0004"}, {});

    setEditorLines(input);
    Stop stop;
    answers.then(noteStop(stop));
    decrypt();
    EXPECT_EQ(stop.box.text, "Public key mismatch: " + publicKeyQText(second).left(8));

    SeenFileDialog seen;
    // `seen` records the dialog's settings as the handler answers it.
    answers.then(chooseFile(secondPath, &seen));
    toolButton("LoadKeyFileButton")->click();
    EXPECT_EQ(seen.objectName, "KeyFileDialog");
    EXPECT_EQ(seen.title, "Open Key File");
    EXPECT_EQ(seen.nameFilters, QStringList({"Key files (*.fsk)", "All files (*.*)"}));
    EXPECT_EQ(seen.defaultSuffix, "fsk");
    EXPECT_EQ(seen.fileMode, QFileDialog::ExistingFile);
    EXPECT_EQ(seen.proposedName, "first.fsk");  // the key box's file, in its folder
    EXPECT_EQ(seen.directory, dir.filePath("keys"));
    EXPECT_EQ(keyBox()->text(), secondPath);

    setEditorLines(input);
    decrypt();
    // The key chosen with Load key is used by the very next pass.
    EXPECT_EQ(editorLines(), QStringList({"Order 18", "-----Start Decrypt-----", "Card 5500 0000 0000 0004",
                                          "-----Stop Decrypt-----"}));

    // Cancelling Load key keeps the box.
    answers.then(cancelDialog());
    menuItem("Loadkey1")->trigger();
    EXPECT_EQ(keyBox()->text(), secondPath);

    // The file is read afresh on every pass: a key file replaced meanwhile is used at once.
    writeKey(first, "keys/second.fsk");
    setEditorLines(order(first, {}, {"Exp 01/30"}, {}));
    decrypt();
    EXPECT_EQ(editorLines(), QStringList({"-----Start Decrypt-----", "Exp 01/30", "-----Stop Decrypt-----"}));
}

}  // namespace
}  // namespace formsmith::test
