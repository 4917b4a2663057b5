// Page control with the project's tab width setting.
#include "formkit/page_control.h"

namespace formsmith {

void FixedWidthTabBar::setFixedTabWidth(int width) {
    m_tabWidth = width > 0 ? width : 0;
    // The bar caches its tab sizes; changing the tab text refreshes them.
    for (int i = 0; i < count(); ++i) setTabText(i, tabText(i));
    updateGeometry();
}

QSize FixedWidthTabBar::tabSizeHint(int index) const {
    QSize size = QTabBar::tabSizeHint(index);
    if (m_tabWidth > 0) size.setWidth(m_tabWidth);
    return size;
}

QSize FixedWidthTabBar::minimumTabSizeHint(int index) const {
    QSize size = QTabBar::minimumTabSizeHint(index);
    if (m_tabWidth > 0) size.setWidth(m_tabWidth);
    return size;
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

}  // namespace formsmith
