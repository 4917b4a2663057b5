// The decryptor window's construction, settings and commands. Decryption is
// the core block reader's work; the window feeds it the editor's lines and
// shows what comes back.
#include "apps/decryptor/decryptor_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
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
#include <QToolBar>
#include <QToolButton>

#include "formkit/platform_qt.h"
#include "formkit/text_printing.h"
#include "apps/decryptor/text_lines.h"
#include "apps/decryptor/toolbar_icons.h"
#include "core/block/block_reader.h"
#include "core/crypto/key_file.h"

namespace formsmith::decryptor {

namespace {

const QString kCaption = QStringLiteral("Formsmith Decryption Module 1.50");
const QString kUnexpectedEnd = QStringLiteral("Unexpected end of file during decryption.");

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

}  // namespace

DecryptorWindow::DecryptorWindow(QWidget* parent)
    : QMainWindow(parent), m_memo(new QPlainTextEdit(this)), m_keyFile(new QLineEdit(this)), m_keyDialogs(this) {
    setObjectName("Form1");
    setWindowTitle(kCaption);
    m_designedCaption = windowTitle();

    m_memo->setObjectName("Memo1");
    m_memo->setFont(editorFont());
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setCentralWidget(m_memo);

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
        {"New1", "&New", {}, [this] { newFile(); }},
        {"Open1", "&Open", {}, [this] { openFile(); }},
        {"Save1", "&Save", {}, [this] { saveFile(); }},
        {nullptr, nullptr, {}, {}},
        {"Createpublickey1", "&Create public key", {}, [this] { Createpublickey1Click(); }},
        {"Loadkey1", "Load &key", {}, [this] { loadKey(); }},
        {"Decrypt1", "&Decrypt", {}, [this] { decrypt(); }},
        {"Print1", "&Print", {}, [this] { print(); }},
        {nullptr, nullptr, {}, {}},
        {"Exit1", "E&xit", {}, [this] { close(); }},
    });
    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->setObjectName("Edit1");
    addItems(edit, {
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
    writeSettings();
    event->accept();
}

void DecryptorWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        m_normalSize = size();
    }
}

void DecryptorWindow::showMessage(QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, this);
    box.setObjectName("MessageBox");
    box.exec();
}

void DecryptorWindow::newFile() {
    m_memo->clear();
    setWindowTitle(m_designedCaption);
}

void DecryptorWindow::openFile() {
    clearFileName(m_openDialog);
    if (m_openDialog->exec() != QDialog::Accepted || m_openDialog->selectedFiles().isEmpty()) return;
    const QString path = m_openDialog->selectedFiles().constFirst();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showMessage(QMessageBox::Critical, "Error opening " + path);
        return;
    }
    if (file.size() > kMaxOpenMegabytes * 1024 * 1024) {
        showMessage(QMessageBox::Critical, "Error opening " + path + ": the file is larger than " +
                                               QString::number(kMaxOpenMegabytes) +
                                               " MB. fsd decrypts files of any size.");
        return;
    }
    m_memo->setPlainText(editorText(fileLines(file.readAll())));
    setWindowTitle(path + " - " + m_designedCaption);
}

void DecryptorWindow::saveFile() {
    clearFileName(m_saveDialog);
    if (m_saveDialog->exec() != QDialog::Accepted || m_saveDialog->selectedFiles().isEmpty()) return;
    const QString path = m_saveDialog->selectedFiles().constFirst();
    // Written beside the target and renamed over it, so a failed save never
    // destroys the file it was meant to replace.
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    for (const QString& line : documentLines(*m_memo->document())) {
        if (!ok) break;
        const QByteArray bytes = line.toUtf8() + "\r\n";
        ok = file.write(bytes) == bytes.size();
    }
    if (!ok || !file.commit()) {
        showMessage(QMessageBox::Critical, "Error creating " + path);
        return;
    }
    setWindowTitle(path + " - " + m_designedCaption);
}

void DecryptorWindow::Createpublickey1Click() {
    // The merchant makes keys here for this window's own use: an existing key
    // file of the same name is replaced without a question.
    keygen::createKeyPair(this, false, m_keyDialogs);
}

void DecryptorWindow::loadKey() {
    if (m_keyFile->text().isEmpty()) {
        clearFileName(m_keyFileDialog);
    } else {
        m_keyFileDialog->selectFile(m_keyFile->text());
    }
    if (m_keyFileDialog->exec() != QDialog::Accepted || m_keyFileDialog->selectedFiles().isEmpty()) return;
    m_keyFile->setText(m_keyFileDialog->selectedFiles().constFirst());
}

void DecryptorWindow::decrypt() {
    const QString keyPath = m_keyFile->text();
    if (keyPath.isEmpty()) {
        showMessage(QMessageBox::Information, "Select a key file on toolbar");
        return;
    }
    // The key file is read afresh on every pass, so a key chosen or replaced
    // meanwhile is used without a restart.
    crypto::KeyLoadResult loaded = crypto::loadKeyFile(QFile::encodeName(keyPath).toStdString());
    if (!loaded.ok) {
        showMessage(QMessageBox::Critical, QString::fromStdString(loaded.message));
        return;
    }

    const QStringList input = documentLines(*m_memo->document());
    QStringList output;
    bool finishing = false;
    bool loneLine = false;
    BlockReader reader(loaded.key, BlockReader::Mode::Window, [&](std::string_view line) {
        // At the end of the input the reader hands back only the unpaired
        // last line of a block.
        loneLine = finishing;
        output.append(textFromBytes(line));
    });
    for (const QString& line : input) {
        const QByteArray bytes = line.toUtf8();
        if (!reader.feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) break;
    }
    finishing = true;
    const bool finished = reader.finish();
    loaded.key.wipe();

    const QString lone = loneLine ? output.takeLast() : QString();
    m_memo->setPlainText(editorText(output));
    if (!finished) {
        showMessage(QMessageBox::Critical, QString::fromStdString(reader.message()));
        return;
    }
    if (loneLine) {
        showMessage(QMessageBox::Critical, kUnexpectedEnd);
        output.append(lone);
        m_memo->setPlainText(editorText(output));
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
