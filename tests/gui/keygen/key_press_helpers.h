// Driving the key-pair dialogs as the merchant does: key-downs go to the
// dialog's window, the way the window system delivers them.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include "keygen/key_press_dialog.h"
#include "keygen/key_size_dialog.h"
#include "tests/support/gui/modal_answerer.h"

namespace formsmith::test {

inline void pressKey(QWidget* dialog, Qt::Key key, bool autoRepeat = false) {
    QWindow* window = dialog->windowHandle();
    ASSERT_NE(window, nullptr);
    if (autoRepeat) {
        qt_handleKeyEvent(window, QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
    } else {
        QTest::keyClick(window, key);
    }
}

inline QString counterText(QWidget* dialog) { return dialog->findChild<QLabel*>("Panel2")->text(); }
inline QPushButton* okButton(QWidget* dialog) { return dialog->findChild<QPushButton*>("OkButton"); }

// Answers the key size dialog with `bits` (0 keeps the preselected size).
inline ModalAnswerer::Answer chooseKeySize(int bits) {
    return [bits](QWidget* modal) {
        ASSERT_EQ(modal->objectName(), "KeySizeForm");
        if (bits != 0) modal->findChild<QRadioButton*>("KeySize" + QString::number(bits))->click();
        okButton(modal)->click();
    };
}

// Chooses a modern key in the size dialog, types the passphrase twice (the
// second time `repeat`, when given) and clicks Ok when it is enabled.
inline ModalAnswerer::Answer chooseModernKey(const QString& passphrase, const QString* repeat = nullptr) {
    return [passphrase, repeat](QWidget* modal) {
        ASSERT_EQ(modal->objectName(), "KeySizeForm");
        modal->findChild<QRadioButton*>("KindModern")->click();
        // insert() as typing does; QTest's key clicks know ASCII only.
        modal->findChild<QLineEdit*>("PassphraseEdit")->insert(passphrase);
        modal->findChild<QLineEdit*>("RepeatPassphraseEdit")->insert(repeat ? *repeat : passphrase);
        if (okButton(modal)->isEnabled()) {
            okButton(modal)->click();
        } else {
            modal->findChild<QPushButton*>("CancelButton")->click();
        }
    };
}

// Answers the key-press dialog with twenty letters and Ok.
inline ModalAnswerer::Answer pressTwentyKeys() {
    return [](QWidget* modal) {
        ASSERT_EQ(modal->objectName(), "RNGForm");
        for (int i = 0; i < 20; ++i) pressKey(modal, static_cast<Qt::Key>(Qt::Key_A + i));
        ASSERT_TRUE(okButton(modal)->isEnabled());
        okButton(modal)->click();
    };
}

}  // namespace formsmith::test
