// The decryptor window under test: a fresh window per test, key files and
// orders made with the core's key code and report writer, and short ways to
// reach the window's controls by their names.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "apps/decryptor/decryptor_window.h"
#include "core/crypto/key_file.h"
#include "tests/core/block/block_fixture.h"
#include "tests/support/gui/modal_answerer.h"
#include "tests/support/saved_mail.h"

namespace formsmith::test {

inline const QString kCaption = "Formsmith Decryption Module 1.50";

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// The public key text as the key file holds it after "=".
inline QString publicKeyQText(const crypto::KeyMaterial& key) {
    return QString::fromStdString(test::publicKeyText(key));
}

// Lines between the window's and the core's form.
inline std::vector<std::string> stdLines(const QStringList& lines) {
    std::vector<std::string> out;
    for (const QString& line : lines) out.push_back(line.toStdString());
    return out;
}
inline QStringList qtLines(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& line : lines) out << QString::fromStdString(line);
    return out;
}

// An order as the order form writes it: `before`, one block around `secret`, `after`.
inline QStringList order(const crypto::KeyMaterial& key, const QStringList& before, const QStringList& secret,
                         const QStringList& after) {
    return qtLines(test::writtenOrder(
        {{"", stdLines(before)}, {test::publicKeyText(key), stdLines(secret)}, {"", stdLines(after)}}));
}

// Removes the settings any earlier window wrote, so each test starts clean.
inline void clearDecryptorSettings() {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Larkmoor", "Formsmith");
    settings.clear();
    settings.sync();
}

class DecryptorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearDecryptorSettings();
        openWindow();
    }

    void TearDown() override {
        // Text a test left unsaved is not asked about: the question has tests of its own.
        if (window) {
            memo()->document()->setModified(false);
            window->close();
        }
        EXPECT_EQ(answers.remaining(), 0);
        EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join("; ").toStdString();
    }

    void openWindow() {
        window = std::make_unique<decryptor::DecryptorWindow>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    QPlainTextEdit* memo() const { return window->findChild<QPlainTextEdit*>("Memo1"); }
    QLineEdit* keyBox() const { return window->findChild<QLineEdit*>("KeyFile"); }
    QAction* menuItem(const char* name) const { return window->findChild<QAction*>(name); }
    QToolButton* toolButton(const char* name) const { return window->findChild<QToolButton*>(name); }
    QString statusText() const { return window->statusBar()->currentMessage(); }

    // The editor's lines as the merchant reads them (raw text: toPlainText()
    // would show no-break spaces as spaces). As in a file, a break after the
    // last line starts no further line.
    QStringList editorLines() const {
        const QString text = memo()->document()->toRawText();
        QStringList lines = text.isEmpty() ? QStringList() : text.split(QChar::ParagraphSeparator);
        if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
    // Puts `lines` in the editor as a file opened with them would (a last
    // empty line is followed by a break, so it stays a line).
    void setEditorLines(const QStringList& lines) {
        memo()->setPlainText(lines.join('\n') + (!lines.isEmpty() && lines.last().isEmpty() ? "\n" : ""));
    }

    // Saves `shape` as a .eml file and opens it with File/Open.
    void openSavedMail(const SavedMail& shape) {
        const QString path = dir.filePath(QString::fromStdString(shape.name) + ".eml");
        writeBytes(path, QByteArray::fromStdString(shape.bytes));
        memo()->document()->setModified(false);
        answers.then(chooseFile(path));
        menuItem("Open1")->trigger();
    }

    QString writeKey(const crypto::KeyMaterial& key, const QString& name) {
        const QString path = dir.filePath(name);
        writeBytes(path, QByteArray::fromStdString(crypto::keyFileText(key)));
        return path;
    }

    QTemporaryDir dir;
    ModalAnswerer answers;
    std::unique_ptr<decryptor::DecryptorWindow> window;
};

}  // namespace formsmith::test
