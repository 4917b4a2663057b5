// The Project menu's form settings and page commands: the form caption, the
// start, exit and page-change scripts, the decimal separator and the pages.
// Each asks, checks, and then makes one edit of the document.
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include "apps/designer/app/main_window.h"
#include "apps/designer/dialogs/decimal_separator_dialog.h"
#include "apps/designer/dialogs/dialog_set.h"
#include "apps/designer/dialogs/input_box.h"
#include "apps/designer/dialogs/run_script_dialog.h"
#include "apps/designer/document/edit_rules.h"
#include "apps/designer/surface/design_window.h"
#include "apps/designer/surface/property_edits.h"
#include "formkit/page_control.h"
#include "formkit/platform_qt.h"

namespace formsmith::designer {

namespace {

// The prompts open over the design window, where the merchant looks.
using qtplatform::qstr;
using qtplatform::stdstr;

constexpr char kNoPages[] = "Project does not contain any pages";

}  // namespace

int MainWindow::currentPage() const {
    const PageControl* pages = m_designWindow->pageControl();
    return pages->count() > 0 ? pages->currentIndex() : -1;
}

void MainWindow::editFormCaption() {
    if (!projectOpen()) return;
    const auto caption =
        askText(m_designWindow, "Form Caption", "New caption for titlebar:", qstr(m_document.model().form.caption));
    if (!caption) return;
    m_document.changeForm(FormKey::Caption, [&caption](FormSettings& form) {
        form.caption = stdstr(*caption);
        form.hasCaption = true;
    });
}

void MainWindow::chooseFormScript(FormKey key) {
    if (!projectOpen()) return;
    std::string FormSettings::*field = key == FormKey::StartEvent  ? &FormSettings::startEvent
                                       : key == FormKey::ExitEvent ? &FormSettings::exitEvent
                                                                   : &FormSettings::pageEvent;
    RunScriptDialog* dialog = m_dialogs->runScript();
    dialog->setScriptNames(scriptNames(m_document.model()));
    dialog->setText(qstr(m_document.model().form.*field));
    if (dialog->exec() != QDialog::Accepted) return;
    // Any text stands: an empty one removes the script, an unknown name is
    // the merchant's to write later.
    const std::string chosen = stdstr(dialog->result());
    m_document.changeForm(key, [field, &chosen](FormSettings& form) { form.*field = chosen; });
}

void MainWindow::chooseDecimalSeparator() {
    if (!projectOpen()) return;
    DecimalSeparatorDialog* dialog = m_dialogs->decimalSeparator();
    const int before = m_document.model().form.decimal.value_or(0);
    dialog->setChoice(before);
    dialog->exec();
    // The choice stands however the dialog was closed; only a change marks
    // the project.
    const int chosen = dialog->choice();
    if (chosen < 0 || chosen == before) return;
    m_document.changeForm(FormKey::Decimal, [chosen](FormSettings& form) { form.decimal = chosen; });
}

void MainWindow::addPage() {
    if (!projectOpen()) return;
    const auto caption = askText(m_designWindow, "New Page", "Caption:", QString());
    if (!caption) return;
    m_designWindow->hideHandles();
    m_document.addPage(stdstr(*caption));
    // The new page is the one the merchant goes on to fill.
    m_designWindow->pageControl()->setCurrentIndex(m_designWindow->pageControl()->count() - 1);
}

void MainWindow::deleteCurrentPage() {
    if (!projectOpen()) return;
    if (m_document.model().pages.empty()) {
        showMessage(QMessageBox::Critical, kNoPages);
        return;
    }
    m_designWindow->hideHandles();
    if (m_document.deletePage(currentPage()) == PageDeletion::PageNotEmpty)
        showMessage(QMessageBox::Information, "When multiple pages exist, you must first delete components from page.");
}

void MainWindow::moveCurrentPage() {
    if (!projectOpen()) return;
    const int count = static_cast<int>(m_document.model().pages.size());
    if (count < 2) {
        showMessage(QMessageBox::Critical, "No pages available to move");
        return;
    }
    const int from = currentPage();
    const auto value = askText(m_designWindow, "Move Page", QString("Enter new page position (0..%1):").arg(count - 1),
                               QString::number(from));
    if (!value) return;
    m_designWindow->hideHandles();
    const auto to = integerFromText(stdstr(*value));
    if (!to || *to < 0 || *to >= count) {
        showMessage(QMessageBox::Critical, *value + " is an invalid page number");
        // The order stays, but the command still counts as a change.
        m_document.markModified("Move Page");
        m_designWindow->pageControl()->setCurrentIndex(from);
        return;
    }
    m_document.movePage(from, *to);
    // The moved page stays in front, at its new place.
    m_designWindow->pageControl()->setCurrentIndex(*to);
}

void MainWindow::changePageCaption() {
    if (!projectOpen()) return;
    if (m_document.model().pages.empty()) {
        showMessage(QMessageBox::Critical, kNoPages);
        return;
    }
    const int page = currentPage();
    const auto caption = askText(m_designWindow, "Page Caption",
                                 "Caption:", qstr(m_document.model().pages[static_cast<std::size_t>(page)]));
    if (!caption) return;
    m_document.setPageCaption(page, stdstr(*caption));
    m_designWindow->pageControl()->setCurrentIndex(page);
}

void MainWindow::editTabWidth() {
    if (!projectOpen()) return;
    if (m_document.model().pages.empty()) {
        showMessage(QMessageBox::Critical, kNoPages);
        return;
    }
    const auto value =
        askText(m_designWindow, "Tab Width", "Enter tab width:", QString::number(m_document.model().form.tabWidth));
    if (!value) return;
    const TabWidthInput input = tabWidthFromText(stdstr(*value));
    if (!input.width) {
        showMessage(QMessageBox::Critical, qstr(input.error));
        return;
    }
    m_document.changeForm(FormKey::TabWidth, [width = *input.width](FormSettings& form) { form.tabWidth = width; });
}

}  // namespace formsmith::designer
