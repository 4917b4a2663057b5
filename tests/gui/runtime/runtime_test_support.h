// Shared pieces of the runtime's widget tests: project texts, a fixture
// holding a fresh order-form window, and an answerer for modal dialogs.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "apps/runtime/runtime_window.h"
#include "formkit/platform_qt.h"
#include "tests/support/file_size_limit.h"

namespace formsmith::test {

// Project text lines joined with CR LF, as the designer writes them.
inline std::string projectText(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (std::string_view line : lines) text.append(line).append("\r\n");
    return text;
}

inline std::string projectText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text.append(line).append("\r\n");
    return text;
}

// One message box as the customer saw it.
struct BoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Deals with modal dialogs as they appear. Queued handlers take the next
// dialogs in turn; a message box without a handler is recorded and
// answered with OK, so an unexpected box never hangs a test.
class ModalAnswerer {
public:
    ModalAnswerer()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    // The next modal dialog goes to `handler`, which must close it or start
    // what closes it (a dialog that closes itself later is left alone).
    void then(std::function<void(QWidget*)> handler) { m_handlers.push_back(std::move(handler)); }
    // The next message box is recorded and answered with the button `text`,
    // after it became the active window when `onceActive` is set.
    void answerBox(const QString& text, bool onceActive = false)
    {
        then([this, text, onceActive](QWidget* widget) {
            if (onceActive) {
                EXPECT_TRUE(QTest::qWaitForWindowActive(widget));
            }
            record(widget, text);
        });
    }

    std::vector<BoxSeen> boxes;

private:
    void poll()
    {
        if (m_handled && !m_handled->isVisible()) m_handled = nullptr;  // closed: it may be shown again
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == m_handled) return;
        if (!m_handlers.empty()) {
            auto handler = std::move(m_handlers.front());
            m_handlers.pop_front();
            m_handled = modal;
            handler(modal);
        } else {
            record(modal, QStringLiteral("OK"));
        }
    }

    void record(QWidget* widget, const QString& answer)
    {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box) {
            ADD_FAILURE() << "unexpected dialog " << widget->metaObject()->className();
            widget->close();
            return;
        }
        BoxSeen seen{box->windowTitle(), box->text(), box->icon(), {}};
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons << button->text();
            if (button->text() == answer) chosen = button;
        }
        boxes.push_back(seen);
        if (chosen)
            chosen->click();
        else
            box->reject();
    }

    QTimer m_timer;
    std::deque<std::function<void(QWidget*)>> m_handlers;
    QPointer<QWidget> m_handled;  // given to a handler; it closes by itself
};

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qtplatform::setApplicationTitle(QStringLiteral("Order Form"));
        window = std::make_unique<RuntimeWindow>();
        window->setFileFolder(m_dir.path());
        // Ending the shared application's event loop would end every later
        // modal dialog at once; the tests only note that Exit asked for it.
        window->setExitAction([this] { ++exitActions; });
    }

    void load(const std::string& text) { window->loadProjectText(text); }
    void run(const std::string& script) { window->interpreter().runEvent(script); }
    std::string var(int index) const { return window->interpreter().variables().get(index); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QStringList filesInFolder() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QByteArray readFile(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    template <typename T>
    T* control(const std::string& name) const
    {
        return qobject_cast<T*>(window->control(name));
    }

    // Puts the window on screen and waits until it has the focus, so that
    // focus changes and key presses reach its controls.
    void showWindow()
    {
        window->showCentred();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    ModalAnswerer modals;
    std::unique_ptr<RuntimeWindow> window;
    int exitActions = 0;

private:
    QTemporaryDir m_dir;
};

}  // namespace formsmith::test
