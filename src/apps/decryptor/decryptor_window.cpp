// The decryptor window's construction, settings and commands. Decryption is
// the core block reader's work; the window feeds it the editor's lines and
// shows what comes back.
#include "apps/decryptor/decryptor_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>

#include "apps/decryptor/key_loading.h"
#include "apps/decryptor/order_edit.h"
#include "apps/decryptor/saved_mail_text.h"
#include "apps/decryptor/text_file.h"
#include "apps/decryptor/text_lines.h"
#include "apps/decryptor/toolbar_icons.h"
#include "core/block/block_reader.h"
#include "core/block/modern_block.h"
#include "core/crypto/key_file.h"
#include "formkit/message_box.h"
#include "formkit/platform_qt.h"
#include "formkit/text_printing.h"
#include "keygen/file_dialog_size.h"

namespace formsmith::decryptor {

namespace {

const QString kCaption = QStringLiteral("Formsmith Decryption Module 1.50");
const QString kUnexpectedEnd = QStringLiteral("Unexpected end of file during decryption.");
const QString kNoBlock = QStringLiteral("No encrypted block was found.");
const QString kUnsavedQuestion = QStringLiteral("The text in the window has not been saved. Save it first?");

// The editor holds a whole file; received orders are kilobytes. Anything past
// this would only freeze the window or exhaust memory, and fsd streams files
// of any size.
constexpr qint64 kMaxOpenMegabytes = 256;

QSettings decryptorSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Larkmoor", "Formsmith");
}

// A stored number, or `fallback` when the value is missing or not a number.
int storedNumber(const QSettings& settings, const QString& name, int fallback) {
    bool ok = false;
    const int value = settings.value(name).toString().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// QFileDialog::selectFile ignores an empty name, so the name box is cleared directly.
void clearFileName(QFileDialog* dialog) {
    if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->clear();
}

QFont editorFont() { return qtplatform::fontFromHeight(QStringLiteral("Courier New"), -11); }

// Shift+Enter would put a U+2028 in the text, which stays inside its line
// when saved and decrypted (as fsd keeps it); here every Enter starts a line.
class PlainEnter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || !(key->modifiers() & Qt::ShiftModifier)) return false;
        QKeyEvent plain(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ShiftModifier, key->text(),
                        key->isAutoRepeat(), static_cast<ushort>(key->count()));
        QCoreApplication::sendEvent(watched, &plain);
        return true;
    }
};

}  // namespace

DecryptorWindow::DecryptorWindow(QWidget* parent)
    : QMainWindow(parent), m_memo(new OrderEdit(this)), m_keyFile(new QLineEdit(this)), m_keyDialogs(this) {
    setObjectName("Form1");
    setWindowTitle(kCaption);
    m_designedCaption = windowTitle();

    m_memo->setObjectName("Memo1");
    m_memo->installEventFilter(new PlainEnter(m_memo));
    m_memo->setFont(editorFont());
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setCentralWidget(m_memo);
    statusBar()->setObjectName("StatusBar");

    m_openDialog = textFileDialog("OpenDialog", false);
    m_openDialog->setWindowTitle("Open Text File");
    m_saveDialog = textFileDialog("SaveDialog", true);

    m_keyFileDialog = new QFileDialog(this);
    m_keyFileDialog->setObjectName("KeyFileDialog");
    m_keyFileDialog->setOption(QFileDialog::DontUseNativeDialog);
    m_keyFileDialog->setWindowTitle("Open Key File");
    m_keyFileDialog->setFileMode(QFileDialog::ExistingFile);
    m_keyFileDialog->setNameFilters({"Key files (*.fsk)", "All files (*.*)"});
    m_keyFileDialog->setDefaultSuffix("fsk");
    keygen::makeFileDialogReadable(m_keyFileDialog);

    buildMenus();
    buildToolBar();
    readSettings();
}

DecryptorWindow::~DecryptorWindow() = default;

QFileDialog* DecryptorWindow::textFileDialog(const QString& name, bool save) {
    auto* dialog = new QFileDialog(this);
    dialog->setObjectName(name);
    // Qt's own dialog, so it looks the same on every desktop and tests can answer it.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save) dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setNameFilters({"Text files (*.txt)", "All files (*.*)"});
    dialog->setDefaultSuffix("txt");
    keygen::makeFileDialogReadable(dialog);
    return dialog;
}

void DecryptorWindow::buildMenus() {
    struct Item {
        const char* name;
        const char* text;
        QKeySequence shortcut;
        std::function<void()> run;
    };
    auto addItems = [this](QMenu* menu, const std::vector<Item>& items) {
        for (const Item& item : items) {
            if (item.name == nullptr) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(item.text);
            action->setObjectName(item.name);
            action->setShortcut(item.shortcut);
            connect(action, &QAction::triggered, this, item.run);
        }
    };
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("File1");
    addItems(file, {
                       {"New1", "&New", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { newFile(); }},
                       {"Open1", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { openFile(); }},
                       {"Save1", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveFile(); }},
                       {nullptr, nullptr, {}, {}},
                       {"Createpublickey1", "&Create public key", {}, [this] { Createpublickey1Click(); }},
                       {"Loadkey1", "Load &key", QKeySequence(Qt::CTRL | Qt::Key_K), [this] { loadKey(); }},
                       {"Decrypt1", "&Decrypt", {}, [this] { decrypt(); }},
                       {"Print1", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P), [this] { print(); }},
                       {nullptr, nullptr, {}, {}},
                       {"Exit1", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); }},
                   });
    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->setObjectName("Edit1");
    addItems(edit,
             {
                 {"Cut1", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), [this] { m_memo->cut(); }},
                 {"Copy1", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), [this] { m_memo->copy(); }},
                 {"Paste1", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), [this] { m_memo->paste(); }},
                 {"Selectall1", "&Select all", QKeySequence(Qt::CTRL | Qt::Key_A), [this] { m_memo->selectAll(); }},
             });
}

void DecryptorWindow::buildToolBar() {
    QToolBar* bar = addToolBar("Tools");
    bar->setObjectName("ToolBar1");
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(20, 20));
    bar->setFixedHeight(33);
    bar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    struct Button {
        const char* name;
        Glyph glyph;
        const char* tip;
        std::function<void()> run;
    };
    const std::vector<Button> buttons = {
        {"NewFileButton", Glyph::NewFile, "New file", [this] { newFile(); }},
        {"OpenFileButton", Glyph::OpenFile, "Open file", [this] { openFile(); }},
        {"SaveFileButton", Glyph::SaveFile, "Save file", [this] { saveFile(); }},
        {nullptr, {}, nullptr, {}},
        {"PasteButton", Glyph::Paste, "Paste clipboard data", [this] { m_memo->paste(); }},
        {"DecryptButton", Glyph::Decrypt, "Decrypt data", [this] { decrypt(); }},
        {"PrintButton", Glyph::Print, "Print data", [this] { print(); }},
        {nullptr, {}, nullptr, {}},
    };
    for (const Button& b : buttons) {
        if (b.name == nullptr) {
            bar->addSeparator();
            continue;
        }
        QAction* action = bar->addAction(toolbarIcon(b.glyph), b.tip);
        action->setToolTip(b.tip);
        connect(action, &QAction::triggered, this, b.run);
        bar->widgetForAction(action)->setObjectName(b.name);
    }

    auto* label = new QLabel("Key file:", bar);
    label->setObjectName("KeyFileLabel");
    label->setContentsMargins(4, 0, 4, 0);
    // Ties the label to the field, so screen readers name the field by it.
    label->setBuddy(m_keyFile);
    bar->addWidget(label);
    m_keyFile->setObjectName("KeyFile");
    m_keyFile->setFixedWidth(280);
    bar->addWidget(m_keyFile);
    auto* load = new QToolButton(bar);
    load->setObjectName("LoadKeyFileButton");
    load->setText("Load key file");
    load->setToolTip("Load key file");
    load->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(load, &QToolButton::clicked, this, [this] { loadKey(); });
    bar->addWidget(load);
}

void DecryptorWindow::readSettings() {
    const QSettings settings = decryptorSettings();
    m_keyFile->setText(settings.value("KeyFile").toString());
    const int width = storedNumber(settings, "FormWidth", 0);
    const int height = storedNumber(settings, "FormHeight", 0);
    m_normalSize = QSize(width >= 1 ? width : kDesignedSize.width(), height >= 1 ? height : kDesignedSize.height());
    resize(m_normalSize);
    if (const QScreen* s = screen()) {
        move(s->availableGeometry().center() - QPoint(m_normalSize.width() / 2, m_normalSize.height() / 2));
    }
    if (storedNumber(settings, "FormMaximized", 0) != 0) setWindowState(windowState() | Qt::WindowMaximized);
}

void DecryptorWindow::writeSettings() const {
    QSettings settings = decryptorSettings();
    settings.setValue("KeyFile", m_keyFile->text());
    settings.setValue("FormWidth", QString::number(m_normalSize.width()));
    settings.setValue("FormHeight", QString::number(m_normalSize.height()));
    settings.setValue("FormMaximized", isMaximized() ? QStringLiteral("1") : QStringLiteral("0"));
    settings.sync();
}

void DecryptorWindow::closeEvent(QCloseEvent* event) {
    if (!m_closingForShutdown && !mayDiscardText()) {
        event->ignore();
        return;
    }
    writeSettings();
    event->accept();
}

void DecryptorWindow::closeForShutdown() {
    m_closingForShutdown = true;
    close();
    m_closingForShutdown = false;
}

void DecryptorWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        m_normalSize = size();
    }
}

void DecryptorWindow::showMessage(QMessageBox::Icon icon, const QString& text) {
    qtplatform::execMessageBox(
        {.icon = icon, .title = QApplication::applicationDisplayName(), .text = text, .objectName = "MessageBox"},
        this);
}

bool DecryptorWindow::mayDiscardText() {
    const QTextDocument* document = m_memo->document();
    if (!document->isModified() || document->isEmpty()) return true;
    const QMessageBox::StandardButton answer =
        qtplatform::execMessageBox({.icon = QMessageBox::Warning,
                                    .title = QApplication::applicationDisplayName(),
                                    .text = kUnsavedQuestion,
                                    .objectName = "UnsavedQuestion",
                                    .buttons = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                    .defaultButton = QMessageBox::Save},
                                   this);
    switch (answer) {
    case QMessageBox::Save:
        return saveFile();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void DecryptorWindow::replaceText(const QStringList& lines) {
    QTextCursor cursor(m_memo->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(editorText(lines));
    cursor.endEditBlock();
    m_memo->setTextCursor(cursor);
}

void DecryptorWindow::newFile() {
    if (!mayDiscardText()) return;
    m_memo->clear();
    m_memo->document()->setModified(false);
    setWindowTitle(m_designedCaption);
    statusBar()->clearMessage();
}

void DecryptorWindow::openFile() {
    if (!mayDiscardText()) return;
    clearFileName(m_openDialog);
    if (m_openDialog->exec() != QDialog::Accepted || m_openDialog->selectedFiles().isEmpty()) return;
    const QString path = m_openDialog->selectedFiles().constFirst();
    const TextFileRead file = readTextFile(path, kMaxOpenMegabytes * 1024 * 1024);
    if (!file.ok) {
        showMessage(QMessageBox::Critical, "Error opening " + path + ": " + file.reason);
        return;
    }
    m_memo->setPlainText(editorText(fileLines(savedMailText(file.bytes))));
    m_memo->document()->setModified(false);
    setWindowTitle(path + " - " + m_designedCaption);
    statusBar()->clearMessage();
}

bool DecryptorWindow::saveFile() {
    clearFileName(m_saveDialog);
    if (m_saveDialog->exec() != QDialog::Accepted || m_saveDialog->selectedFiles().isEmpty()) return false;
    const QString path = m_saveDialog->selectedFiles().constFirst();
    // Written beside the target and renamed over it, so a failed save never
    // destroys the file it was meant to replace.
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    // Decrypted orders hold card numbers in the clear: owner-only, as key
    // files are, whatever mode a file it replaces had.
    ok = ok && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const QString& line : documentLines(*m_memo->document())) {
        if (!ok) break;
        const QByteArray bytes = line.toUtf8() + "\r\n";
        ok = file.write(bytes) == bytes.size();
    }
    if (!ok || !file.commit()) {
        showMessage(QMessageBox::Critical, "Error creating " + path);
        return false;
    }
    m_memo->document()->setModified(false);
    setWindowTitle(path + " - " + m_designedCaption);
    return true;
}

void DecryptorWindow::Createpublickey1Click() {
    // The merchant makes keys here for this window's own use: an existing key
    // file of the same name is replaced without a question.
    const QString path = keygen::createKeyPair(this, false, m_keyDialogs);
    if (path.isEmpty()) return;
    const QMessageBox::StandardButton answer =
        qtplatform::execMessageBox({.icon = QMessageBox::Question,
                                    .title = QApplication::applicationDisplayName(),
                                    .text = "Use the new key file " + path + " for decrypting?",
                                    .objectName = "UseNewKeyQuestion",
                                    .buttons = QMessageBox::Yes | QMessageBox::No,
                                    .defaultButton = QMessageBox::Yes},
                                   this);
    if (answer == QMessageBox::Yes) m_keyFile->setText(path);
}

void DecryptorWindow::loadKey() {
    const QString current = m_keyFile->text();
    if (current.isEmpty()) {
        clearFileName(m_keyFileDialog);
    } else {
        // The dialog starts in the current key file's folder, with its name.
        const QFileInfo info(current);
        if (info.absoluteDir().exists()) m_keyFileDialog->setDirectory(info.absolutePath());
        m_keyFileDialog->selectFile(info.fileName());
    }
    if (m_keyFileDialog->exec() != QDialog::Accepted || m_keyFileDialog->selectedFiles().isEmpty()) return;
    const QString path = m_keyFileDialog->selectedFiles().constFirst();
    m_keyFile->setText(path);
    // A file that cannot serve is reported now, not first at the next Decrypt.
    LoadedKey loaded = loadKeyWithReason(path);
    loaded.key.wipe();
    // A protected key is fine: its passphrase is asked at Decrypt.
    if (!loaded.ok && !loaded.needsPassphrase) showMessage(QMessageBox::Critical, loaded.message);
}

void DecryptorWindow::decrypt() {
    statusBar()->clearMessage();
    const QString keyPath = m_keyFile->text();
    if (keyPath.isEmpty()) {
        showMessage(QMessageBox::Information, "Choose a key file first: File/Load key (Ctrl+K)");
        return;
    }
    // The key file is read afresh on every pass, so a key chosen or replaced
    // meanwhile is used without a restart.
    LoadedKey loaded = loadKeyWithReason(keyPath);
    const QStringList input = documentLines(*m_memo->document());
    // A protected modern key is asked for only when the text holds a modern
    // block: classic blocks decrypt with the file's classic pair as it is.
    const bool modernBlocks = std::any_of(input.begin(), input.end(), [](const QString& line) {
        return line.contains(QLatin1String(kModernStartMarker.data(), static_cast<qsizetype>(kModernStartMarker.size())));
    });
    if (loaded.needsPassphrase && modernBlocks && !unlockKey(loaded, this)) {
        loaded.key.wipe();
        if (!loaded.message.isEmpty()) showMessage(QMessageBox::Critical, loaded.message);
        return;
    }
    if (!loaded.ok && !loaded.needsPassphrase) {
        showMessage(QMessageBox::Critical, loaded.message);
        return;
    }

    QStringList output;
    BlockReader reader(loaded.key, BlockReader::Mode::Window,
                       [&output](std::string_view line) { output.append(textFromBytes(line)); });
    for (const QString& line : input) {
        const QByteArray bytes = line.toUtf8();
        if (!reader.feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) break;
    }
    const bool finished = reader.finish();
    loaded.key.wipe();

    // A pass that stops leaves the text as it was: the message says why, and
    // nothing of the order is lost.
    if (!finished) {
        showMessage(QMessageBox::Critical, QString::fromStdString(reader.message()));
        return;
    }
    // Every block changes the text (its header and key lines become one
    // line), so unchanged output means there was none.
    if (output == input) {
        statusBar()->showMessage(kNoBlock);
        return;
    }
    replaceText(output);
    if (reader.unpairedLastLine()) showMessage(QMessageBox::Critical, kUnexpectedEnd);
    if (!reader.unendedBlocks().empty() || reader.damagedBlockCount() > 0) {
        // Cut-off and damaged blocks, in the order of the text.
        std::vector<std::pair<std::uint64_t, std::string>> named;
        for (const std::uint64_t line : reader.unendedBlocks()) {
            named.emplace_back(line, BlockReader::unendedBlockMessage(line));
        }
        for (const std::uint64_t line : reader.damagedBlocks()) {
            named.emplace_back(line, BlockReader::damagedBlockMessage(line));
        }
        std::sort(named.begin(), named.end());
        QStringList lines;
        for (const auto& entry : named) lines << QString::fromStdString(entry.second);
        const std::uint64_t unlisted = reader.damagedBlockCount() - reader.damagedBlocks().size();
        if (unlisted > 0) lines << QString("and %1 more damaged blocks: not decrypted").arg(unlisted);
        showMessage(QMessageBox::Warning, lines.join(QLatin1Char('\n')));
    }
}

void DecryptorWindow::print() {
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    bool chosen = false;
    if (m_printerChooser) {
        chosen = m_printerChooser(*m_printer);
    } else {
        QPrintDialog dialog(m_printer.get(), this);
        dialog.setObjectName("PrintDialog");
        chosen = dialog.exec() == QDialog::Accepted;
    }
    if (!chosen) return;
    if (!printTextLines(*m_printer, documentLines(*m_memo->document()))) {
        showMessage(QMessageBox::Critical, "Error printing");
    }
}

}  // namespace formsmith::decryptor
