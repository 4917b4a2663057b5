// The form's page control: tab sheets whose tabs either take the width of
// their captions or all share one fixed width.
#pragma once

#include <QTabBar>
#include <QTabWidget>

namespace formsmith {

class FixedWidthTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit FixedWidthTabBar(QWidget* parent = nullptr) : QTabBar(parent) {}

    int fixedTabWidth() const { return m_tabWidth; }
    // 0 or less lets each tab take the width of its caption.
    void setFixedTabWidth(int width);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;

private:
    int m_tabWidth = 0;
};

class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    int tabWidth() const { return m_tabBar->fixedTabWidth(); }
    void setTabWidth(int width) { m_tabBar->setFixedTabWidth(width); }
    // Appends a tab sheet with `caption` and returns it.
    QWidget* addPage(const QString& caption);

private:
    FixedWidthTabBar* m_tabBar;
};

}  // namespace formsmith
