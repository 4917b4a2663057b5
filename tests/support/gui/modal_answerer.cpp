// The modal dialog answerer and the usual answers.
#include "tests/support/gui/modal_answerer.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace formsmith::test {

// The timer polls every 5 ms. A modal dialog's exec() runs its own event loop, which still fires
// timers, so poll() reaches each dialog while the test is blocked inside it.
ModalAnswerer::ModalAnswerer(Unanswered unanswered) : m_unanswered(unanswered) {
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start(5);
}

ModalAnswerer& ModalAnswerer::then(Answer answer) {
    m_answers.push_back(std::move(answer));
    return *this;
}

// If the wait for activation fails, that is only an EXPECT, so the box is still recorded and
// answered rather than left blocking the test.
ModalAnswerer& ModalAnswerer::answerBox(const QString& text, bool onceActive) {
    return then([this, text, onceActive](QWidget* widget) {
        if (onceActive) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(widget));
        }
        record(widget, text);
    });
}

// Answers that wait, such as qWaitForWindowActive, spin the event loop, so this timer fires again
// inside them; m_busy makes those nested polls return at once instead of starting a second answer.
void ModalAnswerer::poll() {
    if (m_busy) return;
    // m_current is a QPointer, so a dialog that was deleted reads as null here instead of
    // dangling.
    if (m_current && !m_current->isVisible()) m_current = nullptr;  // closed: it may be shown again
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
        m_current = nullptr;
        return;
    }
    // Answering the same widget again would use up the answer queued for the next dialog.
    if (modal == m_current) return;  // answered, still closing
    // A dialog shown again later is a new question: forget it once it hides.
    m_current = modal;
    // The filter clears m_current on Hide, so a dialog that reopens before the next poll is still
    // seen as a new question.
    modal->installEventFilter(this);
    m_busy = true;
    if (m_answers.empty()) {
        answerUnasked(modal);
    } else {
        Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        answer(modal);
    }
    m_busy = false;
}

void ModalAnswerer::answerUnasked(QWidget* modal) {
    if (m_unanswered == Unanswered::AnswerBoxesOk) {
        record(modal, QStringLiteral("OK"));
        return;
    }
    // For example, a QMessageBox titled "Order Form" with text "Sent" is noted as QMessageBox
    // "Order Form": Sent.
    m_unexpected << QString("%1 \"%2\"").arg(modal->metaObject()->className(), modal->windowTitle());
    if (auto* box = qobject_cast<QMessageBox*>(modal)) m_unexpected.last() += ": " + box->text();
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
}

// Buttons are matched by their visible text, and the last match wins. All button texts are
// recorded even when none matches and the box is rejected.
void ModalAnswerer::record(QWidget* widget, const QString& answer) {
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

// Only the Hide of the dialog being answered clears the state. The event is always passed on,
// never consumed.
bool ModalAnswerer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched == m_current) {
        watched->removeEventFilter(this);
        m_current = nullptr;
    }
    return QObject::eventFilter(watched, event);
}

ModalAnswerer::Answer clickOk(SeenBox& seen) { return clickButton(seen, QMessageBox::Ok); }

// The answer keeps a reference to `seen`, which must outlive the dialog it answers. With no such
// button, the box is rejected before FAIL returns from the lambda, so the test is not left
// blocked.
ModalAnswerer::Answer clickButton(SeenBox& seen, QMessageBox::StandardButton button) {
    return [&seen, button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr) << modal->metaObject()->className();
        ++seen.count;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        QAbstractButton* clicked = box->button(button);
        if (clicked == nullptr) {
            box->reject();
            FAIL() << "the box has no button " << button << ": " << box->text().toStdString();
        }
        clicked->click();
    };
}

// proposedName is read before the path is typed in, so it holds the dialog's own suggestion. If
// the dialog has no child named fileNameEdit or listView, an ASSERT fails and the lambda returns
// without accepting.
ModalAnswerer::Answer chooseFile(const QString& path, SeenFileDialog* seen) {
    return [path, seen](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        if (seen != nullptr) {
            ++seen->count;
            seen->objectName = dialog->objectName();
            seen->title = dialog->windowTitle();
            seen->nameFilters = dialog->nameFilters();
            seen->defaultSuffix = dialog->defaultSuffix();
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            seen->proposedName = name != nullptr ? name->text() : "<no name box>";
            seen->directory = dialog->directory().absolutePath();
            seen->fileMode = dialog->fileMode();
            seen->acceptMode = dialog->acceptMode();
            seen->confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        }
        // Typed into the name box, as a user would: selectFile() leaves a
        // focused name box alone. A file the dialog preselected in its list
        // would win over the typed name, as a click on it would, so the
        // list selection goes first.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        auto* list = dialog->findChild<QAbstractItemView*>("listView");
        ASSERT_NE(name, nullptr);
        ASSERT_NE(list, nullptr);
        list->selectionModel()->clear();
        name->setText(path);
        // Queued: accepting may ask before replacing a file, and that question
        // must find this answerer free to answer it.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    };
}

// Anything that is not a QDialog fails the ASSERT and is not closed.
ModalAnswerer::Answer cancelDialog() {
    return [](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    };
}

}  // namespace formsmith::test
