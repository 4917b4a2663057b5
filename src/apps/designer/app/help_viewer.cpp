// The help viewer window and the table of help context topics.
#include "apps/designer/app/help_viewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextList>
#include <QTreeWidgetItemIterator>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace formsmith::designer {

namespace {

// clang-format off
constexpr HelpTopic kTopics[] = {
    {300, "lifecycle.html", "file-menu"},
    {400, "surface.html", "component-menu"},
    {500, "compile.html", "project-menu"},
    {600, "index.html", "help-menu"},
    {kComponentMenuHelpContext, "surface.html", "properties"},
    {kPropertiesHelpContext, "surface.html", "properties-window"},
    {kScriptEditorHelpContext, "script-language.html", "script-editor"},
};
// clang-format on

QToolButton* addButton(QHBoxLayout* row, const QString& text, const QString& name, const QKeySequence& keys) {
    // Builds one flat button of the top row: the shortcut lives on the button itself, and the
    // tooltip is the text without its '&' followed by the keys as the platform writes them, so
    // "&Back" with Alt+Left gives a tooltip such as "Back (Alt+Left)".
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(text);
    button->setShortcut(keys);
    button->setToolTip(QString("%1 (%2)").arg(QString(text).remove('&'), keys.toString(QKeySequence::NativeText)));
    button->setAutoRaise(true);
    row->addWidget(button);
    return button;
}

}  // namespace

// The span views the static table, so it stays valid for the whole run of the program.
std::span<const HelpTopic> helpTopics() { return kTopics; }

const HelpTopic* helpTopicFor(int context) {
    // A linear search of the seven rows in which the first row with the context wins; an unknown
    // context, such as 0, gives nullptr, and MainWindow::showHelpContext then falls back to the
    // contents page.
    const auto found = std::find_if(std::begin(kTopics), std::end(kTopics),
                                    [context](const HelpTopic& topic) { return topic.context == context; });
    return found == std::end(kTopics) ? nullptr : found;
}

// Qt::Window makes the viewer a window of its own even with a parent. The child widgets are made
// without a parent and are owned once the layouts and the splitter take them.
HelpViewer::HelpViewer(const QString& folder, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_folder(folder),
      m_browser(new QTextBrowser),
      m_contents(new QTreeWidget),
      m_findText(new QLineEdit),
      m_findResult(new QLabel) {
    setObjectName("HelpViewer");
    setWindowTitle("Formsmith Help");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    auto* row = new QHBoxLayout;
    m_back = addButton(row, "&Back", "HelpBackBtn", QKeySequence(Qt::ALT | Qt::Key_Left));
    m_forward = addButton(row, "&Forward", "HelpForwardBtn", QKeySequence(Qt::ALT | Qt::Key_Right));
    m_home = addButton(row, "&Home", "HelpHomeBtn", QKeySequence(Qt::ALT | Qt::Key_Home));
    row->addStretch();
    auto* findLabel = new QLabel("F&ind in page:");
    findLabel->setBuddy(m_findText);
    row->addWidget(findLabel);
    m_findText->setObjectName("HelpFindEdit");
    m_findText->setAccessibleName("Find in page");
    m_findText->setClearButtonEnabled(true);
    m_findText->setToolTip("Enter or F3 finds the next place, Shift+Enter or Shift+F3 the one before (Ctrl+F)");
    // Room for about 24 characters of the current font, so a longer search text stays readable.
    m_findText->setMinimumWidth(fontMetrics().horizontalAdvance(QString(24, 'x')));
    row->addWidget(m_findText);
    m_findResult->setObjectName("HelpFindResult");
    row->addWidget(m_findResult);
    column->addLayout(row);

    m_contents->setObjectName("HelpContents");
    m_contents->setHeaderHidden(true);
    m_contents->setAccessibleName("Contents");
    m_contents->setRootIsDecorated(true);
    m_contents->header()->setStretchLastSection(true);
    m_browser->setObjectName("HelpBrowser");
    m_browser->setAccessibleName("Help page");
    // Relative links in the pages resolve against the help folder.
    m_browser->setSearchPaths({folder});
    // Addresses outside the help pages go to the desktop's browser.
    m_browser->setOpenExternalLinks(true);
    auto* splitter = new QSplitter;
    splitter->setObjectName("HelpSplitter");
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_contents);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    // 270 + 630 is the 900 pixels of the first resize, and stretch factor 1 gives any later width
    // to the page.
    splitter->setSizes({270, 630});
    column->addWidget(splitter, 1);

    // Back and Forward start off; the browser's backwardAvailable and forwardAvailable signals
    // then keep them in step with its history.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_home, &QToolButton::clicked, this, &HelpViewer::goHome);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    // The window title and the contents list follow the page shown.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QString("Formsmith Help") : "Formsmith Help - " + title);
        followPage();
    });
    connect(m_contents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QString page = item->data(0, Qt::UserRole).toString();
        if (!page.isEmpty()) showPage(page);
    });
    // A single click counts as activation, so one handler serves clicks, double clicks and Enter.
    connect(m_contents, &QTreeWidget::itemClicked, m_contents, &QTreeWidget::itemActivated);

    connect(m_findText, &QLineEdit::returnPressed, this, [this] {
        // returnPressed carries no modifiers, so Shift is read from the application's keyboard
        // state at that moment.
        findFromBar(QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    });
    // A "Not found" left from the last search would be wrong beside the edited text.
    connect(m_findText, &QLineEdit::textEdited, this, [this] { m_findResult->clear(); });
    auto* focusFind = new QShortcut(QKeySequence::Find, this);
    connect(focusFind, &QShortcut::activated, this, [this] {
        m_findText->setFocus(Qt::ShortcutFocusReason);
        m_findText->selectAll();
    });
    auto* findNext = new QShortcut(QKeySequence::FindNext, this);
    connect(findNext, &QShortcut::activated, this, [this] { findFromBar(false); });
    auto* findPrevious = new QShortcut(QKeySequence::FindPrevious, this);
    connect(findPrevious, &QShortcut::activated, this, [this] { findFromBar(true); });

    // Fills the list only; nothing is shown until a caller calls showPage or goHome.
    fillContents();
    resize(900, 600);
}

bool HelpViewer::find(const QString& text, bool backwards) {
    // An empty text leaves the cursor and the selection as they are.
    if (text.isEmpty()) return false;
    const QTextDocument::FindFlags flags = backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (m_browser->find(text, flags)) return true;
    // Once more from the other end of the page.
    QTextCursor restart(m_browser->document());
    restart.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
    const QTextCursor before = m_browser->textCursor();
    m_browser->setTextCursor(restart);
    if (m_browser->find(text, flags)) return true;
    // On a miss both times, the selection the reader had is put back instead of being left at the
    // page's edge.
    m_browser->setTextCursor(before);
    return false;
}

void HelpViewer::findFromBar(bool backwards) {
    const QString text = m_findText->text();
    if (text.isEmpty()) {
        m_findResult->clear();
        return;
    }
    // An empty text on success clears a "Not found" from an earlier search.
    m_findResult->setText(find(text, backwards) ? QString() : QString("Not found"));
}

// The contents list is the contents page's own: each item of its lists is a
// page, and the links of its command table are that page's entries.
void HelpViewer::fillContents() {
    // Cleared first, so calling it again does not duplicate items. When the contents page cannot
    // be opened, the list stays empty.
    m_contents->clear();
    QFile indexFile(QDir(m_folder).filePath(kHelpContentsPage));
    if (!indexFile.open(QIODevice::ReadOnly)) return;
    QTextDocument index;
    index.setHtml(QString::fromUtf8(indexFile.readAll()));
    // Maps a file name without its anchor to its top-level item. The contents page goes in first,
    // so links back to it in the lists add no second item.
    QHash<QString, QTreeWidgetItem*> pages;
    auto pageItem = [&](const QString& href, const QString& title) {
        auto* item = new QTreeWidgetItem(m_contents, {title});
        item->setData(0, Qt::UserRole, href);
        item->setToolTip(0, title);
        pages.insert(href.section('#', 0, 0), item);
        return item;
    };
    pageItem(kHelpContentsPage, index.metaInformation(QTextDocument::DocumentTitle).isEmpty()
                                    ? QString("Contents")
                                    : index.metaInformation(QTextDocument::DocumentTitle));
    // One pass in document order: a table link becomes an entry only when its page's list item
    // came before it, and a link whose page is still unknown is dropped.
    for (QTextBlock block = index.begin(); block.isValid(); block = block.next()) {
        const bool listItem = block.textList() != nullptr;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!format.isAnchor() || format.anchorHref().isEmpty()) continue;
            const QString href = format.anchorHref();
            // Any href with a colon, such as one with a scheme, is taken as outside the help.
            if (href.contains(':')) continue;  // an address outside the help
            const QString title = fragment.fragment().text().trimmed();
            const QString file = href.section('#', 0, 0);
            if (listItem) {
                if (!pages.contains(file)) pageItem(href, title);
                // The break comes after the first usable link even when that page was already
                // listed, so later links in the same item are never looked at.
                break;  // the first link of an item names its page
            }
            // A link without '#' would only repeat its page, so only anchored links become
            // entries.
            if (QTreeWidgetItem* parent = pages.value(file); parent != nullptr && href.contains('#')) {
                auto* entry = new QTreeWidgetItem(parent, {title});
                entry->setData(0, Qt::UserRole, href);
            }
        }
    }
}

// Selects the contents entry of the page shown (its anchor's entry when it has one).
void HelpViewer::followPage() {
    // Only the file name is compared, not the folder.
    const QString file = QFileInfo(m_browser->source().toLocalFile()).fileName();
    const QString fragment = m_browser->source().fragment();
    QTreeWidgetItem* best = nullptr;
    for (QTreeWidgetItemIterator it(m_contents); *it != nullptr; ++it) {
        const QString href = (*it)->data(0, Qt::UserRole).toString();
        if (href.section('#', 0, 0) != file) continue;
        // The iterator visits a page's item before its entries, so best starts as the page and is
        // replaced by the entry whose anchor equals the fragment. For example,
        // "surface.html#properties" moves from the surface.html item to its "properties" entry.
        if (best == nullptr || (!fragment.isEmpty() && href.section('#', 1) == fragment)) best = *it;
    }
    // The list's signals are blocked while it follows the page, so this selection is not reported
    // to listeners as if the reader had chosen it. A null best clears the selection.
    const QSignalBlocker quiet(m_contents);
    m_contents->setCurrentItem(best);
    if (best != nullptr) m_contents->scrollToItem(best);
}

void HelpViewer::showPage(const QString& page) {
    // The split is at the first '#': "surface.html#properties" loads folder/surface.html with the
    // fragment "properties", and a page without '#' gets no fragment.
    const qsizetype hash = page.indexOf('#');
    QUrl url = QUrl::fromLocalFile(QDir(m_folder).filePath(hash < 0 ? page : page.left(hash)));
    if (hash >= 0) url.setFragment(page.mid(hash + 1));
    m_browser->setSource(url);
    // The browser tells of a new source only once the event loop runs again.
    followPage();
}

// Home is the contents page, the first item fillContents puts in the list.
void HelpViewer::goHome() { showPage(kHelpContentsPage); }

}  // namespace formsmith::designer
