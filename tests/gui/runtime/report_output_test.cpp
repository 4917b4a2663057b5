// The report's outputs on real dialogs: clipboard, the save dialog, list
// boxes, the printer (as a PDF read back with pdftotext), the e-mail dialog,
// the mail program, and the message boxes scripts show.
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <cerrno>
#include <cstring>

#include "apps/runtime/email/email_dialog.h"
#include "apps/runtime/report_outputs.h"
#include "core/script/mailto.h"
#include "formkit/list_controls.h"
#include "formkit/text_controls.h"
#include "runtime_test_support.h"
#include "tests/support/gui/pdf_printing.h"

namespace formsmith::test {
namespace {

class ReportOutputTest : public RuntimeTest {
protected:
    // A form whose script "Case" holds `script`, with a list box, a combo
    // box and an edit to send reports to.
    void loadCase(const std::vector<std::string>& script) {
        // The form's caption "Shop" becomes the title of the error boxes the script shows, and
        // every script line goes in as its own "line=" entry.
        std::vector<std::string> lines = {"control=form", "caption=Shop", "control=script", "name=Case"};
        for (const std::string& line : script) lines.push_back("line=" + line);
        // List1 starts with the item "old" and Edit1 with the text "untouched", so the tests can
        // see whether a report replaced or left them.
        lines.insert(lines.end(), {"control=listbox", "page=-1", "name=List1", "width=100", "height=80", "line=old",
                                   "control=combobox", "page=-1", "name=Combo1", "width=100", "height=21",
                                   "control=edit", "page=-1", "name=Edit1", "text=untouched"});
        load(projectText(lines));
    }
};

TEST_F(ReportOutputTest, ClipboardGetsTheReportText) {
    loadCase(
        {"ReportAddLine(\"Order 17\")", "ReportAddLine(\"\")", "ReportAddLine(\"2 x Pears\")", "ReportToClipboard"});
    run("Case");
    // Every report line ends in CRLF, the last one too; the empty line gives the doubled CRLF in
    // the middle.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Order 17\r\n\r\n2 x Pears\r\n");

    // SetUp runs again so the second case loads its own form into the same test.
    SetUp();
    // The clipboard holds text beforehand, so an empty result shows the report overwrote it.
    QGuiApplication::clipboard()->setText("earlier");
    loadCase({"ReportToClipboard"});
    run("Case");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "") << "an empty report leaves an empty text";
}

TEST_F(ReportOutputTest, FileGoesWhereTheSaveDialogSays) {
    loadCase({"ReportAddLine(\"Order 17\")", "ReportAddLine(\"Total 4.50\")", "ReportToFile(\"order.txt\")",
              "Assign(v01,\"continued\")"});
    QString proposed;
    QString suffix;
    QStringList filters;
    // The next modal widget must be the save dialog; the handler notes what it proposes and then
    // saves where the test says.
    modals.then([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_TRUE(dialog);
        proposed = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        suffix = dialog->defaultSuffix();
        filters = dialog->nameFilters();
        // A name without extension gets the default one.
        // The customer goes to the test folder and types a name there.
        dialog->setDirectory(path(""));
        QLineEdit* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        name->clear();
        // Typing "saved" with no extension; the dialog's default suffix "txt" turns it into
        // saved.txt.
        QTest::keyClicks(name, "saved");
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Save)->click();
    });
    run("Case");
    EXPECT_EQ(proposed, "order.txt");
    EXPECT_EQ(suffix, "txt");
    EXPECT_EQ(filters, QStringList({"Text files (*.txt)", "All files (*.*)"}));
    EXPECT_EQ(readFile("saved.txt"), "Order 17\r\nTotal 4.50\r\n");
    // After a successful save the script carries on with the next line.
    EXPECT_EQ(var(1), "continued");
    EXPECT_TRUE(modals.boxes.empty());
}

TEST_F(ReportOutputTest, SavingReplacesAnExistingFileWithoutAsking) {
    writeFile("order.txt", "a much longer earlier content\r\n");
    loadCase({"ReportAddLine(\"new\")", "ReportToFile(\"order.txt\")"});
    modals.then([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_TRUE(dialog);
        // Points the dialog at the file written above by its full path.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path("order.txt"));
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Save)->click();
    });
    run("Case");
    // Only the new content is left; nothing of the longer earlier text remains at the end.
    EXPECT_EQ(readFile("order.txt"), "new\r\n");
    EXPECT_TRUE(modals.boxes.empty()) << "no overwrite question";
}

TEST_F(ReportOutputTest, CancellingTheSaveDialogWritesNothingAndTheRunGoesOn) {
    loadCase({"ReportAddLine(\"x\")", "ReportToFile(\"order.txt\")", "Assign(v01,\"continued\")"});
    modals.then([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_TRUE(dialog);
        // A name is typed and then the dialog is rejected, so the file exists neither with nor
        // without the suffix.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path("cancelled"));
        dialog->reject();
    });
    run("Case");
    EXPECT_FALSE(QFile::exists(path("cancelled.txt")));
    EXPECT_FALSE(QFile::exists(path("cancelled")));
    EXPECT_EQ(var(1), "continued");
}

TEST_F(ReportOutputTest, FileThatCannotBeWrittenEndsTheRunWithTheSystemMessage) {
    loadCase({"ReportAddLine(\"x\")", "ReportToFile(\"order.txt\")", "Assign(v01,\"not reached\")"});
    modals.then([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_TRUE(dialog);
        // A folder that does not exist makes the write fail with ENOENT.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path("no-such-folder/order.txt"));
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Save)->click();
    });
    run("Case");
    // v01 stays empty: the failed save ended the run before the Assign.
    EXPECT_EQ(var(1), "");
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].title, "Shop");
    // The box text is the system's own message for the error, with a period added.
    EXPECT_EQ(modals.boxes[0].text, QString::fromUtf8(std::strerror(ENOENT)) + ".");
}

TEST_F(ReportOutputTest, SaveThatFailsHalfWayKeepsTheOldFile) {
    writeFile("order.txt", "the earlier order\r\n");
    loadCase({"ReportAddLine(v01)", "ReportToFile(\"order.txt\")", "Assign(v03,\"not reached\")"});
    // v01 holds 20,000 characters, so the single report line plus its CRLF comes to 20,002 bytes.
    window->interpreter().variables().set(1, std::string(20000, 'x'));
    modals.then([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_TRUE(dialog);
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path("order.txt"));
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Save)->click();
    });
    {
        // The braces end the limit object's life right after the run, before the file is read
        // back.
        const FileSizeLimit limit(8192);  // the report is 20,002 bytes
        run("Case");
    }
    // The failed write ends the run, as with the missing folder.
    EXPECT_EQ(var(3), "");
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].text.toStdString(), std::string(std::strerror(EFBIG)) + ".");
    EXPECT_EQ(readFile("order.txt"), "the earlier order\r\n");
    EXPECT_EQ(filesInFolder(), QStringList{"order.txt"}) << "no temporary file is left behind";
}

TEST_F(ReportOutputTest, ListBoxItemsBecomeTheReportLines) {
    // Edit1 is not a list, Nothing names no control, and list1 differs from List1 only in case;
    // none of these calls shows a box.
    loadCase({"ReportAddLine(\"first\")", "ReportAddLine(\"second\")", "ReportToListBox(List1)",
              "ReportToListBox(Combo1)", "ReportToListBox(Edit1)", "ReportToListBox(Nothing)",
              "ReportToListBox(list1)"});
    run("Case");
    EXPECT_EQ(control<FormListBox>("List1")->items(), QStringList({"first", "second"})) << "old items are replaced";
    EXPECT_EQ(control<FormComboBox>("Combo1")->items(), QStringList({"first", "second"}));
    EXPECT_EQ(control<FormEdit>("Edit1")->text(), "untouched");
    EXPECT_TRUE(modals.boxes.empty());
}

// Every word of the PDF's first page.
std::vector<PdfWord> firstPageWords(const QString& pdf) {
    // pdfWords returns words from every page, so the others are dropped here.
    std::vector<PdfWord> words = pdfWords(pdf);
    std::erase_if(words, [](const PdfWord& word) { return word.page != 1; });
    return words;
}

TEST_F(ReportOutputTest, PrinterGetsTwoEmptyLinesThenEachLineAfterFiveBlanks) {
    loadCase({"ReportAddLine(\"Qty Item\")", "ReportAddLine(\"  2 Pears\")", "ReportToPrinter"});
    // The printer chooser is swapped for one that prints to this PDF, so no print dialog is shown.
    window->outputs().setPrinterChooser(printToPdf(path("print.pdf")));
    run("Case");

    const QStringList pages = pdfPages(path("print.pdf"));
    ASSERT_EQ(pages.size(), 1);
    QStringList lines = pages[0].split('\n');
    // Blank lines are dropped so only the two report lines are counted.
    lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].trimmed(), "Qty Item");
    EXPECT_EQ(lines[1].trimmed(), "2 Pears");

    // Positions against the printable area: the character width and the line
    // spacing come from the printed words themselves.
    const std::vector<PdfWord> words = firstPageWords(path("print.pdf"));
    // Four words: "Qty", "Item", "2" and "Pears".
    ASSERT_EQ(words.size(), 4u);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The printable area of a default PDF printer, in points, gives the reference edges for the
    // positions below.
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Point);
    // "Qty " is four characters, so the step from "Qty" to "Item" is four character widths.
    const double charWidth = (words[1].xMin - words[0].xMin) / 4;  // "Qty " before "Item"
    const double lineSpacing = words[2].yMin - words[0].yMin;
    ASSERT_GT(charWidth, 0);
    ASSERT_GT(lineSpacing, 0);
    EXPECT_NEAR((words[0].xMin - area.left()) / charWidth, 5, 0.2) << "five blanks before each line";
    // Five leading blanks plus the line's own two blanks put "2" at column 7.
    EXPECT_NEAR((words[2].xMin - area.left()) / charWidth, 7, 0.2) << "the line's own blanks keep their columns";
    EXPECT_NEAR((words[0].yMin - area.top()) / lineSpacing, 2, 0.3) << "two empty lines come first";
}

TEST_F(ReportOutputTest, PrinterStartsANewPageWhenOneIsFull) {
    std::vector<std::string> script;
    // 150 lines are more than one page holds, which the test checks below.
    for (int i = 1; i <= 150; ++i) script.push_back("ReportAddLine(\"line " + std::to_string(i) + "\")");
    script.push_back("ReportToPrinter");
    loadCase(script);
    window->outputs().setPrinterChooser(printToPdf(path("long.pdf")));
    run("Case");
    const QStringList pages = pdfPages(path("long.pdf"));
    ASSERT_GE(pages.size(), 2);
    QStringList printed;
    for (const QString& page : pages)
        for (const QString& line : page.split('\n'))
            if (!line.trimmed().isEmpty()) printed << line.trimmed();
    ASSERT_EQ(printed.size(), 150);
    // Every line arrives once and in order, across the page break.
    for (int i = 0; i < 150; ++i) EXPECT_EQ(printed[i], QString("line %1").arg(i + 1));
    EXPECT_TRUE(pages[1].contains("line ")) << "the second page goes on with the report";
}

TEST_F(ReportOutputTest, CancellingThePrintDialogPrintsNothingAndTheRunGoesOn) {
    loadCase({"ReportAddLine(\"x\")", "ReportToPrinter", "Assign(v01,\"continued\")"});
    QString shown;
    // Records which dialog appeared, then closes it as Cancel.
    modals.then([&](QWidget* widget) {
        shown = widget->objectName();
        qobject_cast<QDialog*>(widget)->reject();
    });
    run("Case");
    EXPECT_EQ(shown, "PrintDialog1");
    EXPECT_EQ(var(1), "continued");
    EXPECT_TRUE(modals.boxes.empty());
}

TEST_F(ReportOutputTest, EmailDialogShowsTheScriptsFieldsModally) {
    loadCase({"Assign(v01,\"Merchant\")", "Assign(v02,\"orders@example.com\")", "Assign(v03,\"mail.example.com\")",
              "Assign(v04,\"Ann\")", "Assign(v05,\"ann@example.com\")", "ReportAddLine(\"Order 17\")",
              "ReportToEmail(v01,v02,v03,v04,v05,\"New order\")", "Assign(v10,\"after the dialog\")"});
    QStringList shown;
    bool modal = false;
    modals.then([&](QWidget* widget) {
        auto* dialog = qobject_cast<EmailDialog*>(widget);
        ASSERT_TRUE(dialog);
        // Either form of modality counts: a modal dialog or one with a window modality set.
        modal = dialog->isModal() || dialog->windowModality() != Qt::NonModal;
        // The test only asks that each script value appears in some line edit of the dialog, not
        // in which one.
        for (const QLineEdit* edit : dialog->findChildren<QLineEdit*>()) shown << edit->text();
        dialog->reject();
    });
    run("Case");
    EXPECT_TRUE(modal);
    for (const char* value :
         {"Merchant", "orders@example.com", "mail.example.com", "Ann", "ann@example.com", "New order"})
        EXPECT_TRUE(shown.contains(value)) << value;
    // v10 is set only after the dialog closes, so the run went on after the cancel.
    EXPECT_EQ(var(10), "after the dialog");
}

// Receives mailto: addresses in place of the desktop's mail program.
class MailCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Called by name through setUrlHandler, which is why this is a slot and the file includes its
    // moc output at the end.
    void open(const QUrl& url) { urls << url; }
};

TEST_F(ReportOutputTest, DefaultEmailProgramOpensTheMailtoText) {
    MailCatcher catcher;
    // Every mailto: address goes to the catcher instead of the desktop; the handler is removed
    // right after the run so it does not outlive this test.
    QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    loadCase({"DefaultEmailProgram(\"shop@example.com\",\"Order?\",\"2 x Pears & 1 x Figs\")"});
    run("Case");
    QDesktopServices::unsetUrlHandler("mailto");
    ASSERT_EQ(catcher.urls.size(), 1);
    // The fully encoded address must match mailtoText for the same three fields, so the subject's
    // "?" and the body's "&" are compared in their encoded form.
    EXPECT_EQ(catcher.urls[0].toString(QUrl::FullyEncoded).toStdString(),
              mailtoText("shop@example.com", "Order?", "2 x Pears & 1 x Figs"));
    EXPECT_TRUE(modals.boxes.empty());
}

TEST_F(ReportOutputTest, MailProgramThatCannotStartShowsAnErrorAndTheRunGoesOn) {
    // The offscreen platform has no desktop to hand mailto: addresses to.
    loadCase({"DefaultEmailProgram(\"shop@example.com\",\"Order\",\"Hello\")", "Assign(v01,\"continued\")"});
    run("Case");
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].title, "Error");
    EXPECT_EQ(modals.boxes[0].text, "Error loading default e-mail program");
    // A Critical icon sets this box apart from the Information boxes the scripts show.
    EXPECT_EQ(modals.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(var(1), "continued");
}

TEST_F(ReportOutputTest, MessageBoxesHaveTheirKindsTitlesAndAnswers) {
    // Boxes in order: the message, two questions answered OK then Cancel, a question closed with
    // Escape, the unknown command, and the missing script. The run goes on after each.
    loadCase({"Message(\"Thank you, (really)\")", "Assign(v01,\"Send now?\")", "MessageOkCancel(v01)",
              "MessageOkCancel(\"Really?\")", "Assign(v02,v00)", "MessageOkCancel(\"Closed?\")", "NoSuchCommand(v01)",
              "RunScript(Missing)"});
    // Queued answers are used by the first three boxes in turn: OK for the message, OK for "Send
    // now?", Cancel for "Really?".
    modals.answerBox("OK");
    modals.answerBox("OK");
    modals.answerBox("Cancel");
    modals.then([this](QWidget* widget) {
        // Closing the box with Escape counts as Cancel.
        modals.boxes.push_back({widget->windowTitle(), qobject_cast<QMessageBox*>(widget)->text(), {}, {}});
        QTest::keyClick(widget, Qt::Key_Escape);
    });
    run("Case");
    ASSERT_EQ(modals.boxes.size(), 6u);
    const auto& b = modals.boxes;
    EXPECT_EQ(b[0].title, "Information");
    EXPECT_EQ(b[0].text, "Thank you, (really)");
    EXPECT_EQ(b[0].icon, QMessageBox::Information);
    EXPECT_EQ(b[0].buttons, QStringList({"OK"}));
    EXPECT_EQ(b[1].title, "Confirm");
    EXPECT_EQ(b[1].text, "Send now?");
    EXPECT_EQ(b[1].icon, QMessageBox::Question);
    EXPECT_EQ(b[1].buttons, QStringList({"OK", "Cancel"}));
    EXPECT_EQ(var(1), "1") << "OK answers 1 in the question's variable";
    EXPECT_EQ(b[2].text, "Really?");
    // Cancel puts 0 in v00, and Assign copies it to v02.
    EXPECT_EQ(var(2), "0") << "a quoted question answers in v00";
    EXPECT_EQ(b[3].text, "Closed?");
    EXPECT_EQ(var(0), "0") << "closing the box answers 0";
    EXPECT_EQ(b[4].title, "Error");
    // The command name in the text is lower-case, whatever case the script wrote it in.
    EXPECT_EQ(b[4].text, "Unknown command: nosuchcommand");
    EXPECT_EQ(b[4].icon, QMessageBox::Critical);
    EXPECT_EQ(b[5].title, "Warning");
    EXPECT_EQ(b[5].text, "Script \"Missing\" not found.");
    EXPECT_EQ(b[5].icon, QMessageBox::Warning);
}

}  // namespace
}  // namespace formsmith::test

#include "report_output_test.moc"
