// Support for the tests of the designer's main window: a window per test in
// a temporary current folder and answers for the save prompt.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "apps/designer/app/main_window.h"
#include "apps/designer/document/design_document.h"
#include "apps/designer/document/form_edits.h"
#include "tests/support/gui/modal_answerer.h"

namespace formsmith::test {

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
    return file.readAll();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Notes the question and clicks `button` (Yes, No or Cancel).
inline ModalAnswerer::Answer clickButton(QMessageBox::StandardButton button, SeenBox* seen = nullptr) {
    return [button, seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr) << modal->metaObject()->className();
        if (seen != nullptr) {
            ++seen->count;
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->icon = box->icon();
        }
        QAbstractButton* target = box->button(button);
        ASSERT_NE(target, nullptr);
        target->click();
    };
}

class DesignerAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_oldCurrent = QDir::currentPath();
        // Exit closes every window; the test program goes on.
        QApplication::setQuitOnLastWindowClosed(false);
        QDir::setCurrent(m_dir.path());
        m_window = std::make_unique<designer::MainWindow>();
        m_window->setTemplatePath(path("Formsmith.dat"));
        m_window->showAsStrip();
    }
    void TearDown() override {
        EXPECT_EQ(m_answers.remaining(), 0) << "answers left over";
        EXPECT_TRUE(m_answers.unexpected().isEmpty()) << m_answers.unexpected().join("; ").toStdString();
        m_window.reset();
        QDir::setCurrent(m_oldCurrent);
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    designer::MainWindow& window() { return *m_window; }
    DesignDocument& document() { return *m_window->document(); }
    QAction* action(const QString& name) {
        auto* found = m_window->findChild<QAction*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void editCaption(const std::string& caption) { FormEdits(&document()).setCaption(QString::fromStdString(caption)); }
    QString caption() const { return m_window->windowTitle(); }
    // A small project "shop.fss" (caption Shop) beside a plain runtime template, opened.
    void openShop() {
        writeBytes(path("Formsmith.dat"), "plain template");
        writeBytes(path("shop.fss"), "control=form\r\ncaption=Shop\r\n");
        window().openProjectFile(path("shop.fss"));
        ASSERT_TRUE(window().projectOpen());
    }
    // A Project menu item that needs a project: disabled, enabled once one is
    // open, disabled again when it is closed.
    void expectEnabledExactlyWhileAProjectIsOpen(const QString& name, const QString& text) {
        QAction* item = action(name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), text);
        EXPECT_FALSE(item->isEnabled());
        openShop();
        EXPECT_TRUE(item->isEnabled());
        window().closeProject();
        EXPECT_FALSE(item->isEnabled());
    }

    QTemporaryDir m_dir;
    QString m_oldCurrent;
    std::unique_ptr<designer::MainWindow> m_window;
    ModalAnswerer m_answers;
};

}  // namespace formsmith::test
