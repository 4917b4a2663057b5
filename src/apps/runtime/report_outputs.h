// The report's local outputs: clipboard, a text file chosen in the save
// dialog, and the printer in a fixed-pitch font with a five-blank margin.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "formkit/text_printing.h"

class QFileDialog;
class QPrintDialog;
class QPrinter;
class QWidget;

namespace formsmith {

class ReportOutputs {
public:
    // Dialogs are parented to `window` and made on first use, then reused.
    explicit ReportOutputs(QWidget* window);
    ~ReportOutputs();
    ReportOutputs(const ReportOutputs&) = delete;
    ReportOutputs& operator=(const ReportOutputs&) = delete;

    void toClipboard(const std::string& text);
    // Proposes `proposedName` in the save dialog; writes `text` to the chosen
    // file, replacing it. Cancelling does nothing. Write errors throw
    // ScriptFault with the system's message.
    void toFile(const std::string& proposedName, const std::string& text);
    // The print dialog, then "Courier New" 12 pt: two empty lines, then each
    // line after five blanks, a new page whenever the page is full.
    void toPrinter(const std::vector<std::string>& lines);

    // Chooses the printer instead of the print dialog (tests print to a PDF
    // file this way); an empty chooser restores the dialog.
    void setPrinterChooser(PrinterChooser chooser) { m_printerChooser = std::move(chooser); }

    QFileDialog* saveDialog();

private:
    QWidget* m_window;
    QFileDialog* m_saveDialog = nullptr;  // owned by m_window
    std::unique_ptr<QPrinter> m_printer;
    // Declared after the printer it refers to, so it goes first.
    std::unique_ptr<QPrintDialog> m_printDialog;
    PrinterChooser m_printerChooser;
};

// Prints `lines` on `printer` in the report layout; throws ScriptFault when
// the printer cannot start the job.
void printReport(QPrinter& printer, const std::vector<std::string>& lines);

inline constexpr const char* kPrinterFault = "Printer is not currently printing";

}  // namespace formsmith
