// The help viewer window and the table of help context topics.
#include "apps/designer/app/help_viewer.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QTextBrowser>
#include <QToolButton>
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
};
// clang-format on

QToolButton* addButton(QHBoxLayout* row, const QString& text, const QString& name, const QKeySequence& keys) {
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

std::span<const HelpTopic> helpTopics() { return kTopics; }

const HelpTopic* helpTopicFor(int context) {
    const auto found = std::find_if(std::begin(kTopics), std::end(kTopics),
                                    [context](const HelpTopic& topic) { return topic.context == context; });
    return found == std::end(kTopics) ? nullptr : found;
}

HelpViewer::HelpViewer(const QString& folder, QWidget* parent)
    : QWidget(parent, Qt::Window), m_folder(folder), m_browser(new QTextBrowser) {
    setObjectName("HelpViewer");
    setWindowTitle("Formsmith Help");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    auto* row = new QHBoxLayout;
    m_back = addButton(row, "&Back", "HelpBackBtn", QKeySequence(Qt::ALT | Qt::Key_Left));
    m_forward = addButton(row, "&Forward", "HelpForwardBtn", QKeySequence(Qt::ALT | Qt::Key_Right));
    m_home = addButton(row, "&Home", "HelpHomeBtn", QKeySequence(Qt::ALT | Qt::Key_Home));
    row->addStretch();
    column->addLayout(row);
    m_browser->setObjectName("HelpBrowser");
    m_browser->setSearchPaths({folder});
    // Addresses outside the help pages go to the desktop's browser.
    m_browser->setOpenExternalLinks(true);
    column->addWidget(m_browser);

    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_home, &QToolButton::clicked, this, &HelpViewer::goHome);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    // The window title follows the page's own title.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QString("Formsmith Help") : "Formsmith Help - " + title);
    });
    resize(720, 560);
}

void HelpViewer::showPage(const QString& page) {
    const qsizetype hash = page.indexOf('#');
    QUrl url = QUrl::fromLocalFile(QDir(m_folder).filePath(hash < 0 ? page : page.left(hash)));
    if (hash >= 0) url.setFragment(page.mid(hash + 1));
    m_browser->setSource(url);
}

void HelpViewer::goHome() { showPage(kHelpContentsPage); }

}  // namespace formsmith::designer
