// Page control with the project's tab width setting.
#include "formkit/page_control.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

namespace formsmith {

void FixedWidthTabBar::setFixedTabWidth(int width) {
    m_tabWidth = width > 0 ? width : 0;
    // The bar caches its tab sizes; changing the tab text refreshes them.
    for (int i = 0; i < count(); ++i) setTabText(i, tabText(i));
    updateGeometry();
}

FixedWidthTabBar::CaptionSizes FixedWidthTabBar::captionSizes(int index) const {
    const QString caption = tabText(index);
    const auto found = m_sizes.constFind(caption);
    if (found != m_sizes.constEnd()) return *found;
    // Qt measures the minimum by asking tabSizeHint again with the caption
    // shortened; those answers must come from Qt, not from this table.
    m_measuring = true;
    const CaptionSizes sizes{QTabBar::tabSizeHint(index), QTabBar::minimumTabSizeHint(index)};
    m_measuring = false;
    // Captions renamed away leave their sizes behind; forget them all
    // before the table outgrows the tabs.
    if (m_sizes.size() > 2 * count() + 64) m_sizes.clear();
    m_sizes.insert(caption, sizes);
    return sizes;
}

QSize FixedWidthTabBar::tabSizeHint(int index) const {
    QSize size = m_measuring ? QTabBar::tabSizeHint(index) : captionSizes(index).hint;
    if (m_tabWidth > 0) size.setWidth(m_tabWidth);
    return size;
}

QSize FixedWidthTabBar::minimumTabSizeHint(int index) const {
    QSize size = captionSizes(index).minimum;
    if (m_tabWidth > 0) size.setWidth(m_tabWidth);
    return size;
}

void FixedWidthTabBar::changeEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::FontChange || type == QEvent::StyleChange) m_sizes.clear();
    QTabBar::changeEvent(event);
}

PageControl::PageControl(QWidget* parent) : QTabWidget(parent), m_tabBar(new FixedWidthTabBar(this)) {
    m_tabBar->setObjectName(QStringLiteral("tabBar"));
    setTabBar(m_tabBar);
    setUsesScrollButtons(true);
}

QWidget* PageControl::addPage(const QString& caption) {
    auto* page = new QWidget(this);
    addTab(page, caption);
    return page;
}

std::vector<QWidget*> PageControl::addPages(const QStringList& captions) {
    // Adding a tab makes Qt lay out every tab of the bar again, measuring
    // each visible one, so adding thousands one after another took minutes.
    // Hidden tabs are passed over in that layout almost for free: each tab
    // but the current one is hidden once the next one is in (hiding the
    // newest would make Qt search the whole bar for the last visible tab),
    // and all are shown at the end, which only marks the bar for one layout.
    std::vector<QWidget*> pages;
    pages.reserve(static_cast<std::size_t>(captions.size()));
    const int first = count();
    for (const QString& caption : captions) {
        auto* page = new QWidget(this);
        const int index = addTab(page, caption);
        if (index > first && index - 1 != currentIndex()) m_tabBar->setTabVisible(index - 1, false);
        pages.push_back(page);
    }
    for (int index = first; index < count(); ++index) m_tabBar->setTabVisible(index, true);
    return pages;
}

void PageControl::setKeyboardPaging(bool on) {
    if (on == m_keyboardPaging) return;
    m_keyboardPaging = on;
    // The controls take Ctrl+Tab for themselves (a drop-down list searches
    // its items with it), so the keys are caught before they reach them.
    if (on) {
        qApp->installEventFilter(this);
        connect(this, &QTabWidget::currentChanged, this, &PageControl::focusFirstControl);
    } else {
        qApp->removeEventFilter(this);
        disconnect(this, &QTabWidget::currentChanged, this, &PageControl::focusFirstControl);
    }
}

void PageControl::focusFirstControl() {
    QWidget* page = currentWidget();
    if (!page) return;
    // The focus chain runs in creation order, which is the form's tab order.
    for (QWidget* widget = page->nextInFocusChain(); widget && widget != page; widget = widget->nextInFocusChain()) {
        if (!page->isAncestorOf(widget)) continue;
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isEnabled() || !widget->isVisibleTo(page)) continue;
        widget->setFocus(Qt::TabFocusReason);
        return;
    }
}

void PageControl::turnPage(int step) {
    const int pages = count();
    for (int i = 1; i <= pages; ++i) {
        const int index = ((currentIndex() + step * i) % pages + pages) % pages;
        if (m_tabBar->isTabVisible(index) && isTabEnabled(index)) {
            setCurrentIndex(index);
            return;
        }
    }
}

bool PageControl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || count() < 2 || !isVisible())
        return QTabWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (!tab || !(modifiers & Qt::ControlModifier) || (modifiers & (Qt::AltModifier | Qt::MetaModifier)))
        return QTabWidget::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget))) return QTabWidget::eventFilter(watched, event);
    const bool backwards = key->key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
    turnPage(backwards ? -1 : 1);
    return true;
}

}  // namespace formsmith
