// The decryptor window: a small text editor for received orders that
// replaces every encrypted block by its plain lines with the merchant's key
// file, prints and saves the text, and makes new key pairs.
#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <QSize>

#include <functional>
#include <memory>

#include "formkit/text_printing.h"
#include "keygen/create_key_pair.h"

class QFileDialog;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;

namespace formsmith::decryptor {

class DecryptorWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize kDesignedSize{696, 479};

    explicit DecryptorWindow(QWidget* parent = nullptr);
    ~DecryptorWindow() override;

    // Chooses the printer for Print; returns false to cancel. By default the
    // system print dialog asks.
    void setPrinterChooser(PrinterChooser chooser) { m_printerChooser = std::move(chooser); }

    // Width and height in the normal (not maximised or minimised) state.
    QSize rememberedSize() const { return m_normalSize; }

    // Closes at a system shutdown: the settings are written, and text not
    // saved is not asked about, as nobody may be there to answer.
    void closeForShutdown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    QFileDialog* textFileDialog(const QString& name, bool save);
    void readSettings();
    void writeSettings() const;
    void showMessage(QMessageBox::Icon icon, const QString& text);
    // Asks whether to save edited or decrypted text that was not saved.
    // Returns true when the caller may go on and discard it.
    bool mayDiscardText();
    // Puts `lines` in the editor as one edit, which Undo takes back.
    void replaceText(const QStringList& lines);

    void newFile();
    void openFile();
    // Returns true when the text was written.
    bool saveFile();
    void Createpublickey1Click();
    void loadKey();
    void decrypt();
    void print();

    QPlainTextEdit* m_memo;
    QLineEdit* m_keyFile;
    QString m_designedCaption;
    QSize m_normalSize = kDesignedSize;
    keygen::KeyPairDialogs m_keyDialogs;
    QFileDialog* m_openDialog;
    QFileDialog* m_saveDialog;
    QFileDialog* m_keyFileDialog;
    std::unique_ptr<QPrinter> m_printer;
    PrinterChooser m_printerChooser;
    bool m_closingForShutdown = false;
};

}  // namespace formsmith::decryptor
