// Shared pieces of the runtime's widget tests: project texts and a fixture
// holding a fresh order-form window with an answerer for its modal dialogs.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "apps/runtime/runtime_window.h"
#include "formkit/platform_qt.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/gui/modal_answerer.h"

namespace formsmith::test {

// Project text lines joined with CR LF, as the designer writes them.
inline std::string projectText(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) text.append(line).append("\r\n");
    return text;
}

inline std::string projectText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text.append(line).append("\r\n");
    return text;
}

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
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
    QByteArray readFile(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void writeFile(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    template <typename T>
    T* control(const std::string& name) const {
        return qobject_cast<T*>(window->control(name));
    }

    // Puts the window on screen and waits until it has the focus, so that
    // focus changes and key presses reach its controls.
    void showWindow() {
        window->showCentred();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Message boxes nobody queued an answer for are recorded and answered OK.
    ModalAnswerer modals{Unanswered::AnswerBoxesOk};
    std::unique_ptr<RuntimeWindow> window;
    int exitActions = 0;

private:
    QTemporaryDir m_dir;
};

}  // namespace formsmith::test
