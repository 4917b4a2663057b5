// The decryptor window's face and its editor commands: caption, toolbar,
// menus, the editor, New, Open, Save, the Edit menu, Exit, and Create
// public key beside the text-file dialogs.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>

#include "tests/gui/decryptor/decryptor_fixture.h"
#include "tests/gui/keygen/key_press_helpers.h"
#include "tests/support/file_size_limit.h"

namespace formsmith::test {
namespace {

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

    const std::vector<std::pair<const char*, QString>> buttons = {
        {"NewFileButton", "New file"},    {"OpenFileButton", "Open file"},       {"SaveFileButton", "Save file"},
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
    for (QAction* action : bar->actions()) kinds << (action->isSeparator() ? "-" : "x");
    EXPECT_EQ(kinds.join(""), "xxx-xxx-xxx");

    auto* label = window->findChild<QLabel*>("KeyFileLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Key file:");
    EXPECT_EQ(keyBox()->width(), 280);
    EXPECT_FALSE(keyBox()->isReadOnly());
    QToolButton* load = toolButton("LoadKeyFileButton");
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->text(), "Load key file");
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
            items << (item->isSeparator() ? QString("-") : item->text() + " " + item->shortcut().toString());
        }
    }
    EXPECT_EQ(menus, QStringList({"&File", "&Edit"}));
    EXPECT_EQ(items, QStringList({"&New ", "&Open ", "&Save ", "-", "&Create public key ", "Load &key ",
                                  "&Decrypt ", "&Print ", "-", "E&xit ", "Cu&t Ctrl+X", "&Copy Ctrl+C",
                                  "&Paste Ctrl+V", "&Select all Ctrl+A"}));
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
    ASSERT_EQ(editorLines().size(), 15);
    EXPECT_EQ(editorLines().first(), "From: jane@example.com");

    keyBox()->setText(kDataDir + "/merchant-768.fsk");
    menuItem("Decrypt1")->trigger();
    EXPECT_EQ(editorLines(), QStringList({"From: jane@example.com", "Subject: Order", "",
                                          "    Order 2024-0117 from Jane Doe  ", "    1 x Blue widget          19.90  ",
                                          "-----Start Decrypt-----", "Card: 4111 1111 1111 1111", "Expires: 12/29",
                                          "-----Stop Decrypt-----", "    Total 19.90  "}));
    EXPECT_EQ(window->windowTitle(), path + " - " + kCaption);

    // New empties the editor and gives back the designed caption.
    menuItem("New1")->trigger();
    EXPECT_EQ(editorLines(), QStringList());
    EXPECT_EQ(window->windowTitle(), kCaption);
}

TEST_F(Window, OpenSplitsEveryKindOfLineEndAndKeepsSingleByteText) {
    const QString path = dir.filePath("mixed.txt");
    writeBytes(path, "one\r\ntwo\nthree\rcaf\xE9\r\n\r\nlast");
    answers.then(chooseFile(path));
    menuItem("Open1")->trigger();
    EXPECT_EQ(editorLines(), QStringList({"one", "two", "three", QString::fromLatin1("caf\xE9"), "", "last"}));

    // Cancelling leaves everything as it was.
    answers.then(cancelDialog());
    menuItem("Open1")->trigger();
    EXPECT_EQ(editorLines().size(), 6);
    EXPECT_EQ(window->windowTitle(), path + " - " + kCaption);
}

TEST_F(Window, SaveWritesCrLfLinesAndReplacesAFileWithoutAsking) {
    const QString path = dir.filePath("order.txt");
    writeBytes(path, "an older, longer file that must disappear entirely");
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
    EXPECT_EQ(readBytes(path), "Order 17\r\n\r\nZo\xC3\xAB\r\nThank you\r\n");
    EXPECT_EQ(window->windowTitle(), path + " - " + kCaption);

    // A name without extension gets ".txt"; the name box starts empty again.
    answers.then(chooseFile(dir.filePath("copy"), &seen));
    menuItem("Save1")->trigger();
    EXPECT_EQ(seen.proposedName, "");
    EXPECT_EQ(readBytes(dir.filePath("copy.txt")), readBytes(path));
    EXPECT_EQ(window->windowTitle(), dir.filePath("copy.txt") + " - " + kCaption);

    // A file that cannot be written.
    SeenBox box;
    const QString bad = dir.filePath("no-such-folder/order.txt");
    answers.then(chooseFile(bad)).then(clickOk(box));
    menuItem("Save1")->trigger();
    EXPECT_EQ(box.text, "Error creating " + bad);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(window->windowTitle(), dir.filePath("copy.txt") + " - " + kCaption);
}

TEST_F(Window, AFileTooLargeForTheEditorIsRefusedAndTheEditorKept) {
    // Sparse: 300 MB long, nothing written.
    const QString path = dir.filePath("huge.txt");
    QFile huge(path);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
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
    setEditorLines(QStringList(2000, QString(20, QLatin1Char('x'))));  // about 44,000 bytes
    SeenBox box;
    answers.then(chooseFile(path)).then(clickOk(box));
    {
        const FileSizeLimit limit(8192);
        menuItem("Save1")->trigger();
    }
    EXPECT_EQ(box.text, "Error creating " + path);
    EXPECT_EQ(readBytes(path), "the earlier order\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"order.txt"})
        << "no temporary file is left behind";
}

TEST_F(Window, AfterCreatePublicKeySaveStillOffersTextFiles) {
    const QString keyPath = dir.filePath("merchant.fsk");
    writeBytes(keyPath, "replaced without a question");
    SeenFileDialog keySave;
    answers.then(chooseKeySize(0)).then(pressTwentyKeys()).then(chooseFile(keyPath, &keySave));
    menuItem("Createpublickey1")->trigger();
    EXPECT_EQ(keySave.title, "Save as");
    EXPECT_FALSE(keySave.confirmsOverwrite);
    const crypto::KeyLoadResult loaded = crypto::loadKeyFile(keyPath.toStdString());
    ASSERT_TRUE(loaded.ok) << loaded.message;
    EXPECT_EQ(loaded.key.size, crypto::KeySize::Bits1536);  // the preselected size

    SeenFileDialog textSave;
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

TEST_F(Window, EditMenuCutsCopiesPastesAndSelectsAll) {
    setEditorLines({"first", "second"});
    menuItem("Selectall1")->trigger();
    menuItem("Copy1")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "first\nsecond");
    menuItem("Cut1")->trigger();
    EXPECT_EQ(editorLines(), QStringList());
    menuItem("Paste1")->trigger();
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

}  // namespace
}  // namespace formsmith::test
