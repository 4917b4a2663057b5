// The form's page control: tab sheets whose tabs either take the width of
// their captions or all share one fixed width.
#pragma once

#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>

#include <vector>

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
    void changeEvent(QEvent* event) override;

private:
    // Qt lays out every tab again each time one is added, asking each tab
    // for its size; measuring a caption's text is what makes that slow, so
    // the sizes are kept per caption until the font or style changes.
    struct CaptionSizes {
        QSize hint;
        QSize minimum;
    };
    CaptionSizes captionSizes(int index) const;

    int m_tabWidth = 0;
    mutable QHash<QString, CaptionSizes> m_sizes;
    mutable bool m_measuring = false;
};

class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    int tabWidth() const { return m_tabBar->fixedTabWidth(); }
    void setTabWidth(int width) { m_tabBar->setFixedTabWidth(width); }
    // Appends a tab sheet with `caption` and returns it.
    QWidget* addPage(const QString& caption);
    // Appends one tab sheet per caption, in time proportional to their
    // number, and returns them in order.
    std::vector<QWidget*> addPages(const QStringList& captions);

    // For the order form: entering a page puts the focus on its first control
    // in tab order, and Ctrl+Tab / Ctrl+Shift+Tab turn the page from every
    // control on it, a drop-down list or memo too. The design surface keeps
    // the tab widget's own behaviour.
    void setKeyboardPaging(bool on);
    bool keyboardPaging() const { return m_keyboardPaging; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusFirstControl();
    // Turns to the next shown page after (`step` 1) or before (-1) the
    // current one, wrapping round.
    void turnPage(int step);

    FixedWidthTabBar* m_tabBar;
    bool m_keyboardPaging = false;
};

}  // namespace formsmith
