// The Project menu's form settings and page commands: the form caption, the
// start, exit and page-change scripts, the decimal separator and the pages.
// Each asks over the design window, checks that the answer still belongs to
// the project it was asked for, and then makes one edit of the document
// (the form's rules are in FormEdits).
#pragma once

#include <QString>

#include "apps/designer/document/form_edits.h"
#include "core/project/project_keys.h"

namespace formsmith {
class DesignDocument;
class DesignWindow;
}  // namespace formsmith

namespace formsmith::designer {

class DialogSet;

class ProjectCommands {
public:
    ProjectCommands(DesignDocument* document, DesignWindow* designWindow, DialogSet* dialogs)
        : m_document(document), m_designWindow(designWindow), m_dialogs(dialogs), m_formEdits(document) {}

    void editFormCaption();
    // The start, exit or page-change script (`key` StartEvent, ExitEvent or PageEvent).
    void chooseFormScript(FormKey key);
    void chooseDecimalSeparator();
    void addPage();
    void deleteCurrentPage();
    void moveCurrentPage();
    void changePageCaption();
    void editTabWidth();

private:
    // A project is open exactly while the design window is shown.
    bool projectOpen() const;
    // The index of the page the design window shows; -1 without pages.
    int currentPage() const;
    // An error (`error` true) or information box over the design window.
    void tell(bool error, const QString& text) const;

    DesignDocument* m_document;
    DesignWindow* m_designWindow;
    DialogSet* m_dialogs;
    FormEdits m_formEdits;
};

}  // namespace formsmith::designer
