// Shared pieces of the design surface tests: a shown design window over a
// fresh document, message boxes answered as they appear, and clicks.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <ostream>

#include "apps/designer/document/design_document.h"
#include "apps/designer/document/design_model.h"
#include "apps/designer/surface/design_window.h"
#include "apps/designer/surface/drag_handle.h"

#include "tests/support/gui/qstring_printing.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QPoint& p, std::ostream* out) { *out << '(' << p.x() << ", " << p.y() << ')'; }
inline void PrintTo(const QSize& s, std::ostream* out) { *out << s.width() << 'x' << s.height(); }
inline void PrintTo(const QRect& r, std::ostream* out) {
    *out << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}
QT_END_NAMESPACE

namespace formsmith {

// One message box as the merchant saw it.
struct BoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Answers modal message boxes as they appear: each with the next queued
// button text, or OK when nothing is queued, so a box never hangs a test.
class BoxAnswerer {
public:
    BoxAnswerer() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    void answer(const QString& button) { m_answers.push_back(button); }

    std::vector<BoxSeen> boxes;

private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == m_handled) return;
        m_handled = box;
        const QString answer = m_answers.empty() ? QStringLiteral("OK") : m_answers.front();
        if (!m_answers.empty()) m_answers.pop_front();
        BoxSeen seen{box->windowTitle(), box->text(), box->icon(), {}};
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            QString text = button->text();
            text.remove(QLatin1Char('&'));
            seen.buttons << text;
            if (text == answer) chosen = button;
        }
        boxes.push_back(seen);
        if (chosen)
            chosen->click();
        else
            box->reject();
    }

    QTimer m_timer;
    std::deque<QString> m_answers;
    QPointer<QMessageBox> m_handled;
};

class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        document = std::make_unique<DesignDocument>();
        window = std::make_unique<DesignWindow>(document.get());
        QObject::connect(window.get(), &DesignWindow::statusTextChanged,
                         [this](const QString& text) { status = text; });
        open(newProjectModel());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
    }

    void TearDown() override {
        window->setCloseAllowed(true);
        window.reset();
        document.reset();
    }

    void open(ProjectModel model) {
        window->setLoading(true);
        document->open(prepareOpenedModel(std::move(model)), false);
        window->rebuild();
        // As the main window's Open does once the window shows the project.
        window->adoptShownFormSize();
        window->setLoading(false);
    }

    // A click with `button` at `at` of the window's client area.
    void clickSurface(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {},
                      QWidget* on = nullptr) {
        QTest::mouseClick(on ? on : window.get(), button, modifiers, at);
    }

    // Chooses `kind` and clicks at `at`.
    void place(ComponentKind kind, QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        window->setComponentTool(static_cast<int>(kind));
        clickSurface(at, Qt::LeftButton, modifiers);
    }

    const ComponentRecord& entry(int index) const {
        return document->model().components.at(static_cast<std::size_t>(index - 1));
    }
    std::size_t count() const { return document->model().components.size(); }

    // Drags `which` with the left button: pressed at (2, 2) of the handle,
    // moved by each of `steps` in turn (offsets from the press point, in
    // the container's pixels), then released. While its button is held the
    // handle receives every move in its own pixels, wherever it now stands.
    void drag(Handle which, std::initializer_list<QPoint> steps) {
        DragHandle* handle = window->handle(which);
        const QPoint pressed = handle->pos() + QPoint(2, 2);
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 2));
        QPoint last = pressed;
        for (const QPoint step : steps) {
            last = pressed + step;
            QTest::mouseMove(handle, last - handle->pos());
        }
        QTest::mouseRelease(handle, Qt::LeftButton, {}, last - handle->pos());
    }

    std::unique_ptr<DesignDocument> document;
    std::unique_ptr<DesignWindow> window;
    QString status;
};

}  // namespace formsmith
