// The decryptor window's face and its editor commands: caption, toolbar,
// menus and shortcuts, the editor, New, Open, Save, the Edit menu, Exit, the
// question before unsaved text is discarded, and Create public key beside the
// text-file dialogs.
#include <sys/stat.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScreen>
#include <QTextCursor>
#include <QToolBar>
#include <QTreeView>

#include "apps/decryptor/text_file.h"
#include "tests/gui/decryptor/decryptor_fixture.h"
#include "tests/gui/keygen/key_press_helpers.h"
#include "tests/support/file_size_limit.h"

namespace formsmith::test {
namespace {

// The folder holding the checked-in order and key files used by the Open test.
const QString kDataDir = FORMSMITH_TEST_DATA "/decryptor";

class Window : public DecryptorWindowTest {};

TEST_F(Window, OpensWithItsCaptionAndDesignedSizeCentredOnTheScreen) {
    EXPECT_EQ(window->windowTitle(), kCaption);
    EXPECT_EQ(window->objectName(), "Form1");
    EXPECT_EQ(window->size(), QSize(696, 479));
    EXPECT_FALSE(window->isMaximized());
    const QPoint screenCentre = window->screen()->availableGeometry().center();
    // Within the width of the window frame, which is not known before the first show.
    const QPoint offset = window->geometry().center() - screenCentre;
    EXPECT_LE(std::abs(offset.x()), 4);
    EXPECT_LE(std::abs(offset.y()), 4);
    EXPECT_EQ(keyBox()->text(), "");
}

TEST_F(Window, TheToolbarHoldsItsButtonsTheKeyBoxAndLoadKeyFileInOrder) {
    auto* bar = window->findChild<QToolBar*>("ToolBar1");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->height(), 33);
    EXPECT_EQ(bar->iconSize(), QSize(20, 20));

    // The buttons are listed left to right. Each must have a larger x than the one before it,
    // which proves the order, not just that the buttons exist.
    const std::vector<std::pair<const char*, QString>> buttons = {
        {"NewFileButton", "New file"},           {"OpenFileButton", "Open file"},   {"SaveFileButton", "Save file"},
        {"PasteButton", "Paste clipboard data"}, {"DecryptButton", "Decrypt data"}, {"PrintButton", "Print data"}};
    int lastX = -1;
    for (const auto& [name, tip] : buttons) {
        SCOPED_TRACE(name);
        QToolButton* button = toolButton(name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), tip);
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_GT(button->x(), lastX);
        lastX = button->x();
    }
    // Two separators: after "Save file" and after "Print data".
    QStringList kinds;
    // The eleven actions are three buttons, a separator, three buttons, a separator, and then
    // three widget actions: the label, the key box and Load key file.
    for (QAction* action : bar->actions()) kinds << (action->isSeparator() ? "-" : "x");
    EXPECT_EQ(kinds.join(""), "xxx-xxx-xxx");

    auto* label = window->findChild<QLabel*>("KeyFileLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Key file:");
    EXPECT_EQ(label->buddy(), keyBox());
    // Screen readers take the field's name from the label's buddy link, so the accessible name
    // must equal the label text.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(keyBox());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Key file:") << "the field is named by its label";
    EXPECT_EQ(keyBox()->width(), 280);
    EXPECT_FALSE(keyBox()->isReadOnly());
    QToolButton* load = toolButton("LoadKeyFileButton");
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->text(), "Load key file");
    // lastX is now the x of the Print button, so the label, box and Load button must all lie to
    // its right, in that order.
    EXPECT_GT(label->x(), lastX);
    EXPECT_GT(keyBox()->x(), label->x());
    EXPECT_GT(load->x(), keyBox()->x());
}

TEST_F(Window, MenusHaveTheirItemsSeparatorsAndShortcuts) {
    QStringList menus;
    QStringList items;
    for (QAction* top : window->menuBar()->actions()) {
        menus << top->text();
        for (QAction* item : top->menu()->actions()) {
            // Each item is its text, a space and its shortcut. An item without a shortcut
            // therefore ends in a bare space, as in "&Create public key ". The File and Edit items
            // run together in one list, File first.
            items << (item->isSeparator() ? QString("-") : item->text() + " " + item->shortcut().toString());
        }
    }
    EXPECT_EQ(menus, QStringList({"&File", "&Edit"}));
    EXPECT_EQ(items, QStringList({"&New Ctrl+N", "&Open Ctrl+O", "&Save Ctrl+S", "-", "&Create public key ",
                                  "Load &key Ctrl+K", "&Decrypt ", "&Print Ctrl+P", "-", "E&xit Ctrl+Q", "Cu&t Ctrl+X",
                                  "&Copy Ctrl+C", "&Paste Ctrl+V", "&Select all Ctrl+A"}));
}

TEST_F(Window, TheEditorIsFixedPitchWithoutWordWrapAndBothScrollBars) {
    EXPECT_EQ(memo()->font().family(), "Courier New");
    EXPECT_EQ(memo()->font().pixelSize(), 11);
    EXPECT_TRUE(QFontInfo(memo()->font()).fixedPitch());
    EXPECT_EQ(memo()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(window->centralWidget(), memo());
}

// The file dialog is answered with the stored order, and every property the dialog had when it
// opened is recorded in seen.
TEST_F(Window, OpenLoadsAReceivedOrderThatThenDecrypts) {
    SeenFileDialog seen;
    const QString path = kDataDir + "/mailed-order.txt";
    answers.then(chooseFile(path, &seen));
    toolButton("OpenFileButton")->click();
    EXPECT_EQ(seen.objectName, "OpenDialog");
    EXPECT_EQ(seen.title, "Open Text File");
    EXPECT_EQ(seen.nameFilters, QStringList({"Text files (*.txt)", "All files (*.*)"}));
    EXPECT_EQ(seen.defaultSuffix, "txt");
    EXPECT_EQ(seen.fileMode, QFileDialog::ExistingFile);
    EXPECT_EQ(seen.proposedName, "");
    EXPECT_EQ(window->windowTitle(), path + " - " + kCaption);
    // The mailed file has 15 lines before decryption. Decryption turns its block into the marker
    // lines and the secret lines, which leaves 10.
    ASSERT_EQ(editorLines().size(), 15);
    EXPECT_EQ(editorLines().first(), "From: jane@example.com");

    keyBox()->setText(kDataDir + "/merchant-768.fsk");
    menuItem("Decrypt1")->trigger();
    EXPECT_EQ(editorLines(), QStringList({"From: jane@example.com", "Subject: Order", "",
                                          "    Order 2024-0117 from Jane Doe  ", "    1 x Blue widget          19.90  ",
                                          "-----Start Decrypt-----", "Card: 4111 1111 1111 1111", "Expires: 12/29",
                                          "-----Stop Decrypt-----", "    Total 19.90  "}));
    EXPECT_EQ(window->windowTitle(), path + " - " + kCaption);

    // New empties the editor (the decrypted text is given up) and gives back the designed caption.
    SeenBox question;
    // Decrypted text counts as unsaved, so New asks first. Discard lets it go on.
    answers.then(clickButton(question, QMessageBox::Discard));
    menuItem("New1")->trigger();
    EXPECT_EQ(question.count, 1);
    EXPECT_EQ(editorLines(), QStringList());
    EXPECT_EQ(window->windowTitle(), kCaption);
}

// CRLF, LF and a lone CR each end a line. "\r\n\r\n" yields one empty line, and "last" has no
// break after it but is still the sixth line. The byte 0xE9 comes back as the Latin-1 character,
// so "café" shows intact.
TEST_F(Window, OpenSplitsEveryKindOfLineEndAndKeepsSingleByteText) {
    const QString path = dir.filePath("mixed.txt");
    writeBytes(path, "one\r\ntwo\nthree\rcaf\xE9\r\n\r\nlast");
    answers.then(chooseFile(path));
    menuItem("Open1")->trigger();
    EXPECT_EQ(editorLines(), QStringList({"one", "two", "three", QString::fromLatin1("caf\xE9"), "", "last"}));

    // Cancelling leaves everything as it was.
    answers.then(cancelDialog());
    // Cancelling must keep both the six lines and the caption that names the file.
    menuItem("Open1")->trigger();
    EXPECT_EQ(editorLines().size(), 6);
    EXPECT_EQ(window->windowTitle(), path + " - " + kCaption);
}

// The permission bits of a file.
mode_t modeOf(const QString& path) {
    struct stat info {};
    // The mask 07777 keeps the permission, setuid, setgid and sticky bits. A failed stat gives 0,
    // which fails any expected mode.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(Window, SaveWritesCrLfLinesOwnerOnlyAndReplacesAFileWithoutAsking) {
    const QString path = dir.filePath("order.txt");
    writeBytes(path, "an older, longer file that must disappear entirely");
    // The file starts as 0644, so the 0600 check below shows that Save set the mode rather than
    // keeping the one the file already had.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    setEditorLines({"Order 17", "", QString::fromUtf8("Zo\xC3\xAB"), "Thank you"});
    SeenFileDialog seen;
    answers.then(chooseFile(path, &seen));
    toolButton("SaveFileButton")->click();
    EXPECT_EQ(seen.objectName, "SaveDialog");
    EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptSave);
    EXPECT_EQ(seen.nameFilters, QStringList({"Text files (*.txt)", "All files (*.*)"}));
    EXPECT_EQ(seen.defaultSuffix, "txt");
    EXPECT_EQ(seen.proposedName, "");
    EXPECT_FALSE(seen.confirmsOverwrite);
    // Every line ends in CRLF, the last one too. The old, longer content is gone entirely, not
    // merely overwritten at the start.
    EXPECT_EQ(readBytes(path), "Order 17\r\n\r\nZo\xC3\xAB\r\nThank you\r\n");
    // Decrypted orders hold card numbers: only the owner may read them.
    EXPECT_EQ(modeOf(path), 0600u) << std::oct << modeOf(path);
    EXPECT_EQ(window->windowTitle(), path + " - " + kCaption);

    // A name without extension gets ".txt"; the name box starts empty again.
    answers.then(chooseFile(dir.filePath("copy"), &seen));
    menuItem("Save1")->trigger();
    EXPECT_EQ(seen.proposedName, "");
    EXPECT_EQ(readBytes(dir.filePath("copy.txt")), readBytes(path));
    EXPECT_EQ(modeOf(dir.filePath("copy.txt")), 0600u) << std::oct << modeOf(dir.filePath("copy.txt"));
    EXPECT_EQ(window->windowTitle(), dir.filePath("copy.txt") + " - " + kCaption);

    // A file that cannot be written.
    SeenBox box;
    // The folder doesn't exist, so creating the file fails. The caption keeps naming the last file
    // that was saved.
    const QString bad = dir.filePath("no-such-folder/order.txt");
    answers.then(chooseFile(bad)).then(clickOk(box));
    menuItem("Save1")->trigger();
    EXPECT_EQ(box.text, "Error creating " + bad);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(window->windowTitle(), dir.filePath("copy.txt") + " - " + kCaption);
}

TEST_F(Window, EveryEnterTypedStartsANewLine) {
    memo()->setFocus();
    // All four combinations of Return or Enter, with or without Shift, are tried. editorLines()
    // splits only at paragraph separators, so any other kind of break would leave one line and
    // fail the check.
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(QString("key %1, modifiers %2").arg(key).arg(modifiers.toInt()).toStdString());
            memo()->clear();
            QTest::keyClicks(memo(), "Order 17");
            QTest::keyClick(memo(), key, modifiers);
            QTest::keyClicks(memo(), "paid");
            EXPECT_EQ(editorLines(), (QStringList{"Order 17", "paid"}));
        }
    }
    memo()->document()->setModified(false);
}

TEST_F(Window, AFileThatCannotBeOpenedSaysWhyAndKeepsTheEditor) {
    const QString pipe = dir.filePath("order.fifo");
    // Opening a FIFO for reading would block until a writer appears. The expected message shows
    // the file type is checked before any read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    setEditorLines({"kept"});
    SeenBox box;
    answers.then(chooseFile(pipe)).then(clickOk(box));
    menuItem("Open1")->trigger();
    EXPECT_EQ(box.text, "Error opening " + pipe + ": not a regular file") << "a pipe is never waited on";
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(editorLines(), QStringList{"kept"});
    EXPECT_EQ(window->windowTitle(), kCaption);
}

// readTextFile is tried directly with a 2 MiB limit. For a missing file or a directory, the reason
// is the system's error text. /dev/null is a character device, so it is refused as not a regular
// file. On failure the bytes are always empty.
TEST(TextFileReading, AFileThatCannotBeReadGivesTheSystemsReason) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString order = dir.filePath("order.txt");
    writeBytes(order, "Order 17\r\n");
    const QString pipe = dir.filePath("order.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString large = dir.filePath("large.txt");
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 2,097,153 bytes is one byte over the 2,097,152 limit, so this is the smallest size that
        // must be refused.
        ASSERT_TRUE(file.resize(2 * 1024 * 1024 + 1));
    }
    struct ReadCase {
        QString path;
        QString reason;  // empty: read
    };
    const std::vector<ReadCase> cases = {
        {order, ""},
        {dir.filePath("missing.txt"), "No such file or directory"},
        {dir.path(), "Is a directory"},
        {pipe, "not a regular file"},
        {"/dev/null", "not a regular file"},
        {large, "the file is larger than 2 MB. fsd decrypts files of any size."},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const decryptor::TextFileRead result = decryptor::readTextFile(c.path, 2 * 1024 * 1024);
        EXPECT_EQ(result.ok, c.reason.isEmpty());
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(result.bytes, c.reason.isEmpty() ? QByteArray("Order 17\r\n") : QByteArray());
    }
}

TEST_F(Window, AFileTooLargeForTheEditorIsRefusedAndTheEditorKept) {
    // Sparse: 300 MB long, nothing written.
    const QString path = dir.filePath("huge.txt");
    QFile huge(path);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // At 300 MiB the file is over the editor's 256 MB limit, which the message names. resize()
    // extends the file without writing any data.
    ASSERT_TRUE(huge.resize(300LL * 1024 * 1024));
    huge.close();
    setEditorLines({"kept"});
    SeenBox box;
    answers.then(chooseFile(path)).then(clickOk(box));
    menuItem("Open1")->trigger();
    EXPECT_EQ(box.text, "Error opening " + path + ": the file is larger than 256 MB. fsd decrypts files of any size.");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(editorLines(), QStringList{"kept"});
    EXPECT_EQ(window->windowTitle(), kCaption);
}

TEST_F(Window, ASaveThatFailsHalfWayKeepsTheOldFile) {
    const QString path = dir.filePath("order.txt");
    writeBytes(path, "the earlier order\r\n");
    // Each line saves as 20 characters plus CRLF, so 2,000 lines make 44,000 bytes, well past the
    // 8,192 given to FileSizeLimit.
    setEditorLines(QStringList(2000, QString(20, QLatin1Char('x'))));  // about 44,000 bytes
    SeenBox box;
    answers.then(chooseFile(path)).then(clickOk(box));
    {
        const FileSizeLimit limit(8192);
        menuItem("Save1")->trigger();
    }
    EXPECT_EQ(box.text, "Error creating " + path);
    EXPECT_EQ(readBytes(path), "the earlier order\r\n");
    // The listing includes hidden files, so a leftover temporary file under any name would show up
    // next to order.txt.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"order.txt"})
        << "no temporary file is left behind";
}

TEST_F(Window, AfterCreatePublicKeySaveStillOffersTextFiles) {
    const QString keyPath = dir.filePath("merchant.fsk");
    writeBytes(keyPath, "replaced without a question");
    SeenFileDialog keySave;
    SeenBox useIt;
    // The answers are consumed in order: key size, twenty key presses, key file name, and then the
    // "use it" question. A size of 0 leaves the preselected size, which the load below shows to be
    // 1536 bits.
    answers.then(chooseKeySize(0)).then(pressTwentyKeys()).then(chooseFile(keyPath, &keySave));
    answers.then(clickButton(useIt, QMessageBox::No));
    menuItem("Createpublickey1")->trigger();
    EXPECT_EQ(keySave.title, "Save as");
    EXPECT_FALSE(keySave.confirmsOverwrite);
    const crypto::KeyLoadResult loaded = crypto::loadKeyFile(keyPath.toStdString());
    ASSERT_TRUE(loaded.ok) << loaded.message;
    EXPECT_EQ(loaded.key.size, crypto::KeySize::Bits1536);  // the preselected size
    EXPECT_EQ(useIt.count, 1);

    SeenFileDialog textSave;
    // Only the filters and suffix are recorded. Rejecting the dialog saves nothing, which proves
    // the key dialog's settings did not stay on the text Save dialog.
    auto capture = [&textSave](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        textSave.nameFilters = dialog->nameFilters();
        textSave.defaultSuffix = dialog->defaultSuffix();
        dialog->reject();
    };
    answers.then(capture);
    menuItem("Save1")->trigger();
    EXPECT_EQ(textSave.nameFilters, QStringList({"Text files (*.txt)", "All files (*.*)"}));
    EXPECT_EQ(textSave.defaultSuffix, "txt");
}

TEST_F(Window, ANewKeyFileIsOfferedForUseAtOnce) {
    const QString earlier = dir.filePath("earlier.fsk");
    const struct {
        QMessageBox::StandardButton answer;
        QString keyBoxAfter;
    } cases[] = {{QMessageBox::Yes, dir.filePath("new.fsk")}, {QMessageBox::No, earlier}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        keyBox()->setText(earlier);
        SeenBox box;
        answers.then(chooseKeySize(1024)).then(pressTwentyKeys()).then(chooseFile(dir.filePath("new.fsk")));
        answers.then(clickButton(box, c.answer));
        menuItem("Createpublickey1")->trigger();
        EXPECT_EQ(box.count, 1);
        EXPECT_EQ(box.text, "Use the new key file " + dir.filePath("new.fsk") + " for decrypting?");
        EXPECT_EQ(box.icon, QMessageBox::Question);
        EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(keyBox()->text(), c.keyBoxAfter);
    }

    // No key file written, no question.
    keyBox()->setText(earlier);
    // Cancelling the key file dialog writes no file, so no "use it" question may follow. An
    // unexpected box would be reported by TearDown.
    answers.then(chooseKeySize(1024)).then(pressTwentyKeys()).then(cancelDialog());
    menuItem("Createpublickey1")->trigger();
    EXPECT_EQ(keyBox()->text(), earlier);
}

TEST_F(Window, EditMenuCutsCopiesPastesAndSelectsAll) {
    setEditorLines({"first", "second"});
    menuItem("Selectall1")->trigger();
    menuItem("Copy1")->trigger();
    // setEditorLines adds no break after "second", so the copy has none either.
    EXPECT_EQ(QApplication::clipboard()->text(), "first\nsecond");
    menuItem("Cut1")->trigger();
    EXPECT_EQ(editorLines(), QStringList());
    menuItem("Paste1")->trigger();
    // The second paste lands at the cursor, which the first paste left after "second". That
    // produces "secondfirst" on the middle line.
    menuItem("Paste1")->trigger();
    EXPECT_EQ(editorLines(), QStringList({"first", "secondfirst", "second"}));

    // The shortcuts reach the editor from the keyboard.
    memo()->setFocus();
    QTest::keySequence(window->windowHandle(), QKeySequence(Qt::CTRL | Qt::Key_A));
    QTest::keySequence(window->windowHandle(), QKeySequence(Qt::CTRL | Qt::Key_X));
    EXPECT_EQ(editorLines(), QStringList());
    QTest::keySequence(window->windowHandle(), QKeySequence(Qt::CTRL | Qt::Key_V));
    EXPECT_EQ(editorLines(), QStringList({"first", "secondfirst", "second"}));
}

TEST_F(Window, ExitClosesTheWindow) {
    menuItem("Exit1")->trigger();
    EXPECT_FALSE(window->isVisible());
}

// Notes which file dialog opened and cancels it.
ModalAnswerer::Answer noteDialogAndCancel(QString& objectName) {
    // The dialog's name is recorded before cancelling, so the test can tell the Open dialog from
    // the Save dialog.
    return [&objectName](QWidget* modal) {
        objectName = modal->objectName();
        cancelDialog()(modal);
    };
}

TEST_F(Window, FileCommandsHaveTheirShortcutsOnTheKeyboard) {
    int printerAsked = 0;
    // The chooser counts each request and returns false, so Ctrl+P prints nothing but proves that
    // Print ran.
    window->setPrinterChooser([&printerAsked](QPrinter&) {
        ++printerAsked;
        return false;
    });
    setEditorLines({"Order 17"});
    memo()->setFocus();
    // As the merchant would, back in the window after each dialog.
    auto press = [this](QKeyCombination keys) {
        // Each dialog took the focus, so the window is activated again and the editor focused
        // before the next key sequence is sent.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        memo()->setFocus();
        QTest::keySequence(window->windowHandle(), QKeySequence(keys));
    };

    QString opened;
    answers.then(noteDialogAndCancel(opened));
    press(Qt::CTRL | Qt::Key_O);
    EXPECT_EQ(opened, "OpenDialog");

    answers.then(noteDialogAndCancel(opened));
    press(Qt::CTRL | Qt::Key_S);
    EXPECT_EQ(opened, "SaveDialog");

    press(Qt::CTRL | Qt::Key_P);
    EXPECT_EQ(printerAsked, 1);

    // No answer is queued for New or Exit, so a question box here would be recorded as unexpected,
    // and the editor must simply empty.
    press(Qt::CTRL | Qt::Key_N);
    EXPECT_EQ(editorLines(), QStringList());

    press(Qt::CTRL | Qt::Key_Q);
    EXPECT_FALSE(window->isVisible());
}

// The file names are long and the sizes run to six digits, so narrow columns would cut them off.
// Create public key first shows its size and key-press dialogs, and only then the KeySaveDialog.
TEST_F(Window, FileDialogsOpenWideEnoughToReadNamesAndSizes) {
    // A text file and a key file, for the dialogs of either filter.
    writeBytes(dir.filePath("order-2024-0117-from-jane-doe.txt"), QByteArray(123456, 'x'));
    writeBytes(dir.filePath("merchant-key-for-the-web-shop.fsk"), QByteArray(467, 'x'));
    struct Case {
        const char* dialog;
        const char* menuItem;
        bool makesAKey;  // the size and key-press dialogs come first
    };
    const std::vector<Case> cases = {
        {"OpenDialog", "Open1", false},
        {"SaveDialog", "Save1", false},
        {"KeyFileDialog", "Loadkey1", false},
        {"KeySaveDialog", "Createpublickey1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        int seen = 0;
        auto check = [&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->objectName(), c.dialog);
            // Pointing the dialog at the test folder makes the two long names fill the list,
            // whatever folder the dialog started in.
            dialog->setDirectory(dir.path());
            auto* details = dialog->findChild<QTreeView*>("treeView");
            ASSERT_NE(details, nullptr);
            EXPECT_TRUE(details->isVisible()) << "the list shows names without sizes";
            // The folder is read in the background.
            for (int i = 0; i < 100 && details->model()->rowCount(details->rootIndex()) < 1; ++i) QTest::qWait(20);
            ASSERT_GE(details->model()->rowCount(details->rootIndex()), 1);
            QTest::qWait(50);
            const QHeaderView* header = details->header();
            // Name, size, type and date of the file each fit their column.
            for (int column = 0; column < 4; ++column) {
                SCOPED_TRACE(column);
                EXPECT_FALSE(header->isSectionHidden(column));
                // Public in the base class; the tree view measures its rows.
                const QAbstractItemView* view = details;
                EXPECT_LE(view->sizeHintForColumn(column), header->sectionSize(column)) << "the text is cut";
            }
            // The date column's right edge must lie inside the viewport, so it shows without
            // scrolling.
            EXPECT_LE(header->sectionViewportPosition(3) + header->sectionSize(3), details->viewport()->width())
                << "the date is out of sight";
        };
        auto look = [&](QWidget* modal) {
            ++seen;
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog != nullptr) check(dialog);
            EXPECT_NE(dialog, nullptr) << modal->metaObject()->className();
            cancelDialog()(modal);
        };
        if (c.makesAKey) answers.then(chooseKeySize(512)).then(pressTwentyKeys());
        answers.then(look);
        menuItem(c.menuItem)->trigger();
        // Exactly one file dialog must have come after the answers for key size and key presses.
        EXPECT_EQ(seen, 1);
    }
}

class UnsavedText : public DecryptorWindowTest {
protected:
    // The merchant types into an opened order.
    void typeIntoOrder() {
        setEditorLines({"Order 17"});
        memo()->setFocus();
        memo()->moveCursor(QTextCursor::End);
        // The text is typed with real key clicks, so the change is an edit the window counts as
        // unsaved. The ASSERT confirms the text before a question is expected.
        QTest::keyClicks(memo(), " paid");
        ASSERT_EQ(editorLines(), QStringList{"Order 17 paid"});
    }

    static ModalAnswerer::Answer answerQuestion(SeenBox& box, QMessageBox::StandardButton button) {
        return [&box, button](QWidget* modal) {
            // The question is checked by its object name before the button is clicked, so no other
            // box can stand in for it.
            EXPECT_EQ(modal->objectName(), "UnsavedQuestion");
            clickButton(box, button)(modal);
        };
    }
};

const QString kUnsavedQuestion = "The text in the window has not been saved. Save it first?";

TEST_F(UnsavedText, NewOpenAndExitAskBeforeDiscardingIt) {
    const QString other = dir.filePath("other.txt");
    writeBytes(other, "other\r\n");
    const QString saved = dir.filePath("saved.txt");

    struct Trigger {
        const char* name;
        std::function<void()> run;
        bool opensAFile;
        std::function<bool()> wentOn;
    };
    auto closed = [this] { return !window->isVisible(); };
    // The four triggers run against the four replies, which gives 16 rounds. Open is the only
    // trigger that needs a file chosen once the question lets it go on.
    const std::vector<Trigger> triggers = {
        {"New", [this] { menuItem("New1")->trigger(); }, false, [this] { return editorLines().isEmpty(); }},
        {"Open", [this] { menuItem("Open1")->trigger(); }, true,
         [this] { return editorLines() == QStringList{"other"}; }},
        {"Exit", [this] { menuItem("Exit1")->trigger(); }, false, closed},
        {"close box", [this] { window->close(); }, false, closed},
    };
    struct Answer {
        const char* name;
        QMessageBox::StandardButton button;
        bool saveDialogCancelled;
        bool saves;
        bool goesOn;
    };
    const Answer replies[] = {
        {"Save", QMessageBox::Save, false, true, true},
        {"Save, then cancel the file dialog", QMessageBox::Save, true, false, false},
        {"Discard", QMessageBox::Discard, false, false, true},
        {"Cancel", QMessageBox::Cancel, false, false, false},
    };
    for (const Trigger& trigger : triggers) {
        for (const Answer& reply : replies) {
            SCOPED_TRACE(std::string(trigger.name) + ", " + reply.name);
            // An Exit or close in the previous round hid the window, so each round shows it again.
            window->show();
            // The saved file is removed so that its existence reflects only this round's reply.
            QFile::remove(saved);
            typeIntoOrder();
            SeenBox box;
            answers.then(answerQuestion(box, reply.button));
            // Answers are queued in the order the dialogs appear: the question, then the Save
            // dialog, then Open's file dialog. Cancelling the Save dialog stops the whole command,
            // so the text stays and the window stays visible.
            if (reply.button == QMessageBox::Save) {
                answers.then(reply.saveDialogCancelled ? cancelDialog() : chooseFile(saved));
            }
            if (reply.goesOn && trigger.opensAFile) answers.then(chooseFile(other));
            trigger.run();

            EXPECT_EQ(box.count, 1);
            EXPECT_EQ(box.text, kUnsavedQuestion);
            EXPECT_EQ(box.icon, QMessageBox::Warning);
            EXPECT_EQ(box.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            EXPECT_EQ(QFile::exists(saved), reply.saves);
            if (reply.saves) {
                EXPECT_EQ(readBytes(saved), "Order 17 paid\r\n");
            }
            EXPECT_EQ(trigger.wentOn(), reply.goesOn);
            if (!reply.goesOn) {
                EXPECT_EQ(editorLines(), QStringList{"Order 17 paid"});
                EXPECT_TRUE(window->isVisible());
            }
        }
    }
}

TEST_F(UnsavedText, DecryptedTextIsAskedAboutToo) {
    const auto key = testKey(crypto::KeySize::Bits512);
    keyBox()->setText(writeKey(key, "merchant.fsk"));
    // A 512-bit key is used. The order holds no text outside its one block.
    setEditorLines(order(key, {}, {"Card 4111 1111 1111 1111"}, {}));
    menuItem("Decrypt1")->trigger();
    SeenBox box;
    answers.then(answerQuestion(box, QMessageBox::Cancel));
    // Text that came from Decrypt has not been saved anywhere, so New must ask. Cancel keeps the
    // decrypted lines.
    menuItem("New1")->trigger();
    EXPECT_EQ(box.text, kUnsavedQuestion);
    EXPECT_EQ(editorLines(),
              QStringList({"-----Start Decrypt-----", "Card 4111 1111 1111 1111", "-----Stop Decrypt-----"}));
}

// Nothing would be lost: no question (any box would be an unexpected one).
TEST_F(UnsavedText, TextThatIsSavedOrUnchangedIsNotAskedAbout) {
    const QString path = dir.filePath("order.txt");
    writeBytes(path, "Order 17\r\n");
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        {"just opened",
         [&] {
             answers.then(chooseFile(path));
             menuItem("Open1")->trigger();
         }},
        {"typed, then saved",
         [&] {
             typeIntoOrder();
             answers.then(chooseFile(path));
             menuItem("Save1")->trigger();
         }},
        {"typed, then undone",
         [&] {
             typeIntoOrder();
             // Undo runs at most five times, and stops early once no more undo is available, which
             // returns the document to its opened state.
             for (int i = 0; i < 5 && memo()->document()->isUndoAvailable(); ++i) memo()->undo();
         }},
        {"typed, then all deleted",
         [&] {
             typeIntoOrder();
             memo()->selectAll();
             QTest::keyClick(memo(), Qt::Key_Delete);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        menuItem("New1")->trigger();
        EXPECT_EQ(editorLines(), QStringList());
        // These checks run after every case, not only in TearDown, so a stray question is pinned
        // to the case that raised it.
        EXPECT_EQ(answers.remaining(), 0);
        EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join("; ").toStdString();
    }
}

}  // namespace
}  // namespace formsmith::test
