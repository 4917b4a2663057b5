// Clipboard, save-dialog file and printer outputs of the report.
#include "apps/runtime/report_outputs.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "apps/runtime/file_saving.h"
#include "core/script/script_fault.h"
#include "formkit/platform_qt.h"
#include "formkit/text_printing.h"

namespace formsmith {

using qtplatform::qstr;
using qtplatform::stdstr;

// Only the window is stored; no dialog or printer exists until it is first needed.
ReportOutputs::ReportOutputs(QWidget* window) : m_window(window) {}

ReportOutputs::~ReportOutputs() = default;

void ReportOutputs::toClipboard(const std::string& text) { QGuiApplication::clipboard()->setText(qstr(text)); }

QFileDialog* ReportOutputs::saveDialog() {
    if (!m_saveDialog) {
        // Qt's own dialog rather than the desktop's, so that every desktop
        // (and a test) sees the same controls.
        m_saveDialog = new QFileDialog(m_window);
        m_saveDialog->setObjectName(QStringLiteral("SaveDialog1"));
        m_saveDialog->setOption(QFileDialog::DontUseNativeDialog);
        // defaultSuffix adds ".txt" to a name typed without a suffix, so "order" becomes
        // "order.txt".
        m_saveDialog->setOption(QFileDialog::DontConfirmOverwrite);
        m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
        m_saveDialog->setFileMode(QFileDialog::AnyFile);
        m_saveDialog->setDefaultSuffix(QStringLiteral("txt"));
        m_saveDialog->setNameFilters({QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*.*)")});
    }
    return m_saveDialog;
}

void ReportOutputs::toFile(const std::string& proposedName, const std::string& text) {
    QFileDialog* dialog = saveDialog();
    // The dialog is reused, so each call resets the filter and the proposed name; otherwise the
    // last choice would carry over. Only the first selected file is written, with the string's
    // bytes exactly as given.
    dialog->selectNameFilter(QStringLiteral("Text files (*.txt)"));
    dialog->selectFile(qstr(proposedName));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;

    saveFileReplacing(dialog->selectedFiles().constFirst(),
                      QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

void ReportOutputs::toPrinter(const std::vector<std::string>& lines) {
    // The printer is made once and kept, so settings chosen in the dialog or by the chooser carry
    // over to the next print. A chooser that returns false cancels the print.
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (m_printerChooser) {
        if (!m_printerChooser(*m_printer)) return;
    } else {
        if (!m_printDialog) {
            // The dialog is bound to m_printer and made only once.
            m_printDialog = std::make_unique<QPrintDialog>(m_printer.get(), m_window);
            m_printDialog->setObjectName(QStringLiteral("PrintDialog1"));
        }
        if (m_printDialog->exec() != QDialog::Accepted) return;
    }
    printReport(*m_printer, lines);
}

void printReport(QPrinter& printer, const std::vector<std::string>& lines) {
    QStringList text;
    text.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines) text.append(qstr(line));
    // Any failure from printTextLines becomes a ScriptFault with kPrinterFault.
    if (!printTextLines(printer, text)) throw ScriptFault(kPrinterFault);
}

}  // namespace formsmith
