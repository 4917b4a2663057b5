// The Project menu's form settings and page commands.
#include "apps/designer/app/project_commands.h"

#include <QString>
#include <QStringList>

#include "apps/designer/dialogs/decimal_separator_dialog.h"
#include "apps/designer/dialogs/dialog_set.h"
#include "apps/designer/dialogs/input_box.h"
#include "apps/designer/dialogs/run_script_dialog.h"
#include "apps/designer/document/component_edits.h"
#include "apps/designer/document/design_document.h"
#include "apps/designer/document/edit_rules.h"
#include "apps/designer/surface/design_window.h"
#include "formkit/page_control.h"
#include "formkit/platform_qt.h"

namespace formsmith::designer {

namespace {

using qtplatform::qstr;
using qtplatform::stdstr;

// The error shown by delete, caption and tab width when the model holds no pages at all.
constexpr char kNoPages[] = "Project does not contain any pages";

}  // namespace

// Every command below returns at once while the design window is hidden, because then no project
// is open.
bool ProjectCommands::projectOpen() const { return m_designWindow->isVisible(); }

// -1 when the page control has no pages; the commands that index the model's pages with this first
// refuse an empty model.
int ProjectCommands::currentPage() const {
    const PageControl* pages = m_designWindow->pageControl();
    return pages->count() > 0 ? pages->currentIndex() : -1;
}

// `error` picks the error box over the information box; either way the box opens over the design
// window.
void ProjectCommands::tell(bool error, const QString& text) const {
    qtplatform::showMessageBox(error ? qtplatform::BoxKind::Error : qtplatform::BoxKind::Information, text,
                               m_designWindow);
}

// The prompts open over the design window, where the merchant looks.

void ProjectCommands::editFormCaption() {
    if (!projectOpen()) return;
    // The token is taken before the modal prompt, and the answer is applied only when stillAsked
    // accepts it afterwards.
    const DesignDocument::Asked asked = m_document->asked();
    const auto caption =
        askText(m_designWindow, "Form Caption", "New caption for titlebar:", qstr(m_document->model().form.caption));
    if (caption && m_document->stillAsked(asked)) m_formEdits.setCaption(*caption);
}

void ProjectCommands::chooseFormScript(FormKey key) {
    if (!projectOpen()) return;
    const DesignDocument::Asked asked = m_document->asked();
    const FormSettings& form = m_document->model().form;
    // Any key other than StartEvent or ExitEvent reads the page event.
    const std::string& now = key == FormKey::StartEvent  ? form.startEvent
                             : key == FormKey::ExitEvent ? form.exitEvent
                                                         : form.pageEvent;
    // The one shared dialog is refilled on each use with the current script names and the current
    // choice.
    RunScriptDialog* dialog = m_dialogs->runScript(m_designWindow);
    dialog->setScriptNames(scriptNames(m_document->model()));
    dialog->setText(qstr(now));
    // A cancelled dialog or a token stillAsked rejects leaves the setting untouched.
    if (dialog->exec() != QDialog::Accepted || !m_document->stillAsked(asked)) return;
    m_formEdits.setScript(key, dialog->result());
}

void ProjectCommands::chooseDecimalSeparator() {
    if (!projectOpen()) return;
    const DesignDocument::Asked asked = m_document->asked();
    DecimalSeparatorDialog* dialog = m_dialogs->decimalSeparator(m_designWindow);
    // A form with no decimal setting opens the dialog at choice 0.
    dialog->setChoice(m_document->model().form.decimal.value_or(0));
    dialog->exec();
    // The choice stands however the dialog was closed; only a change marks
    // the project.
    if (m_document->stillAsked(asked)) m_formEdits.setDecimal(dialog->choice());
}

void ProjectCommands::addPage() {
    if (!projectOpen()) return;
    const DesignDocument::Asked asked = m_document->asked();
    // The caption prompt starts empty; a cancel adds no page.
    const auto caption = askText(m_designWindow, "New Page", "Caption:", QString());
    if (!caption || !m_document->stillAsked(asked)) return;
    m_designWindow->hideHandles();
    m_document->addPage(stdstr(*caption));
    // The new page is the one the merchant goes on to fill.
    m_designWindow->pageControl()->setCurrentIndex(m_designWindow->pageControl()->count() - 1);
}

void ProjectCommands::deleteCurrentPage() {
    if (!projectOpen()) return;
    if (m_document->model().pages.empty()) {
        tell(true, kNoPages);
        return;
    }
    m_designWindow->hideHandles();
    // Only a refusal for a page that still holds components gets a message, and it comes as
    // information, not as an error.
    if (m_document->deletePage(currentPage()) == PageDeletion::PageNotEmpty)
        tell(false, "When multiple pages exist, you must first delete components from page.");
}

void ProjectCommands::moveCurrentPage() {
    if (!projectOpen()) return;
    const int count = static_cast<int>(m_document->model().pages.size());
    // With fewer than two pages there is nothing to move, so no prompt is shown.
    if (count < 2) {
        tell(true, "No pages available to move");
        return;
    }
    const DesignDocument::Asked asked = m_document->asked();
    const int from = currentPage();
    // The prompt names the valid range and proposes the current index; with three pages it asks
    // for 0..2.
    const auto value = askText(m_designWindow, "Move Page", QString("Enter new page position (0..%1):").arg(count - 1),
                               QString::number(from));
    if (!value || !m_document->stillAsked(asked)) return;
    m_designWindow->hideHandles();
    // Text that is not an integer, or a number outside 0..count-1 (3 with three pages), is
    // refused.
    const auto to = integerFromText(stdstr(*value));
    if (!to || *to < 0 || *to >= count) {
        tell(true, *value + " is an invalid page number");
        // The order stays, but the command still counts as a change.
        m_document->markModified();
        // The page that was in front before the prompt is brought back.
        m_designWindow->pageControl()->setCurrentIndex(from);
        return;
    }
    m_document->movePage(from, *to);
    // The moved page stays in front, at its new place.
    m_designWindow->pageControl()->setCurrentIndex(*to);
}

void ProjectCommands::changePageCaption() {
    if (!projectOpen()) return;
    if (m_document->model().pages.empty()) {
        tell(true, kNoPages);
        return;
    }
    const DesignDocument::Asked asked = m_document->asked();
    const int page = currentPage();
    const auto caption = askText(m_designWindow, "Page Caption",
                                 "Caption:", qstr(m_document->model().pages[static_cast<std::size_t>(page)]));
    if (!caption || !m_document->stillAsked(asked)) return;
    m_document->setPageCaption(page, stdstr(*caption));
    // Brings the edited page back to the front after its caption changes.
    m_designWindow->pageControl()->setCurrentIndex(page);
}

void ProjectCommands::editTabWidth() {
    if (!projectOpen()) return;
    if (m_document->model().pages.empty()) {
        tell(true, kNoPages);
        return;
    }
    const DesignDocument::Asked asked = m_document->asked();
    // Prefilled with the form's current tab width.
    const auto value =
        askText(m_designWindow, "Tab Width", "Enter tab width:", QString::number(m_document->model().form.tabWidth));
    if (!value || !m_document->stillAsked(asked)) return;
    // setTabWidth returns an empty string when it takes the value and the refusal text otherwise,
    // which is shown as an error.
    if (const QString refused = m_formEdits.setTabWidth(*value); !refused.isEmpty()) tell(true, refused);
}

}  // namespace formsmith::designer
