// The key size dialog and the key-press dialog on their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>

#include "core/platform/platform.h"
#include "tests/gui/keygen/key_press_helpers.h"

namespace formsmith::test {
namespace {

using keygen::KeyPressDialog;
using keygen::KeySizeDialog;

TEST(KeySizeDialog, OffersFourSizesInTwoColumnsWith1536Preselected) {
    KeySizeDialog dialog;
    EXPECT_EQ(dialog.objectName(), "KeySizeForm");
    EXPECT_EQ(dialog.windowTitle(), "Public Key");
    auto* group = dialog.findChild<QGroupBox*>("KeySizeRG");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "Key size");
    auto* grid = qobject_cast<QGridLayout*>(group->layout());
    ASSERT_NE(grid, nullptr);

    // Index order runs down the first column, then the second.
    struct Item {
        const char* text;
        int row;
        int column;
        crypto::KeySize size;
    };
    // The sizes an attacker can break today say so.
    const Item items[] = {{"512-bit (weak, for old forms only)", 0, 0, crypto::KeySize::Bits512},
                          {"768-bit (weak, for old forms only)", 1, 0, crypto::KeySize::Bits768},
                          {"1024-bit", 0, 1, crypto::KeySize::Bits1024},
                          {"1536-bit", 1, 1, crypto::KeySize::Bits1536}};
    EXPECT_EQ(group->findChildren<QRadioButton*>().size(), 4);
    std::vector<std::string> preselected;
    for (auto* b : group->findChildren<QRadioButton*>()) {
        if (b->isChecked()) preselected.push_back(b->text().toStdString());
    }
    EXPECT_EQ(preselected, std::vector<std::string>{"1536-bit"});
    EXPECT_EQ(dialog.keySize(), crypto::KeySize::Bits1536);
    for (const Item& item : items) {
        SCOPED_TRACE(item.text);
        QRadioButton* button = nullptr;
        for (auto* b : group->findChildren<QRadioButton*>()) {
            if (b->text() == item.text) button = b;
        }
        ASSERT_NE(button, nullptr);
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(button), &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(row, item.row);
        EXPECT_EQ(column, item.column);
        dialog.show();
        EXPECT_GE(button->width(), button->sizeHint().width()) << "the caption is cut off";
        button->click();
        EXPECT_EQ(dialog.keySize(), item.size);
    }
}

TEST(KeySizeDialog, OkTakesTheFocusAndTheLastChoiceIsOfferedAgain) {
    KeySizeDialog dialog;
    auto* ok = okButton(&dialog);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "Ok");
    EXPECT_TRUE(ok->isDefault());
    auto* cancel = dialog.findChild<QPushButton*>("CancelButton");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");

    bool okHadFocus = false;
    ModalAnswerer answers;
    answers.then([&](QWidget* modal) {
        // The focus arrives with the activation, which a busy machine delays.
        EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
        okHadFocus = QApplication::focusWidget() == ok;
        modal->findChild<QRadioButton*>("KeySize768")->click();
        ok->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(okHadFocus);
    EXPECT_EQ(dialog.keySize(), crypto::KeySize::Bits768);

    bool preselected = false;
    answers.then([&](QWidget* modal) {
        preselected = modal->findChild<QRadioButton*>("KeySize768")->isChecked();
        cancel->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(preselected);

    answers.then([&](QWidget* modal) { QTest::keyClick(modal->windowHandle(), Qt::Key_Escape); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(answers.remaining(), 0);
    EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join("; ").toStdString();
}

TEST(KeyPressDialog, OkStaysDisabledUntilTheTwentiethKeyDownOfAnyKey) {
    KeyPressDialog dialog;
    EXPECT_EQ(dialog.objectName(), "RNGForm");
    EXPECT_EQ(dialog.windowTitle(), "Public/Private key generation");
    ASSERT_NE(dialog.findChild<QLabel*>("Panel1"), nullptr);
    EXPECT_EQ(dialog.findChild<QLabel*>("Panel1")->text(), "Press random keys to create private key");
    auto* counter = dialog.findChild<QLabel*>("Panel2");
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->font().bold());
    EXPECT_EQ(counter->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
    EXPECT_EQ(okButton(&dialog)->text(), "Ok");
    EXPECT_TRUE(okButton(&dialog)->isDefault());

    // Keys that controls or the dialog would otherwise act on count too, and
    // neither Escape nor Return closes the dialog before the twentieth.
    const Qt::Key keys[] = {Qt::Key_Escape, Qt::Key_Tab,   Qt::Key_Shift, Qt::Key_Left,  Qt::Key_Return,
                            Qt::Key_Space,  Qt::Key_F1,    Qt::Key_A,     Qt::Key_Z,     Qt::Key_0,
                            Qt::Key_9,      Qt::Key_Enter, Qt::Key_Up,    Qt::Key_Down,  Qt::Key_Control,
                            Qt::Key_Alt,    Qt::Key_Home,  Qt::Key_End,   Qt::Key_Minus, Qt::Key_Q};
    std::vector<std::string> steps;
    bool stillOpen = true;
    std::array<std::uint8_t, 20> afterTwenty{};
    ModalAnswerer answers;
    answers.then([&](QWidget* modal) {
        auto snapshot = [&] {
            steps.push_back(counterText(modal).toStdString() + (okButton(modal)->isEnabled() ? "+" : "-"));
        };
        snapshot();
        for (Qt::Key key : keys) {
            pressKey(modal, key);
            snapshot();
            stillOpen = stillOpen && modal->isVisible();
        }
        afterTwenty = dialog.buffer().bytes();
        pressKey(modal, Qt::Key_B);  // a twenty-first press changes nothing
        snapshot();
        EXPECT_EQ(dialog.buffer().bytes(), afterTwenty);
        okButton(modal)->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(stillOpen);
    std::vector<std::string> expected;
    for (int left = 20; left >= 1; --left) expected.push_back(std::to_string(left) + "-");
    expected.push_back("0+");
    expected.push_back("0+");
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(dialog.buffer().complete());
}

TEST(KeyPressDialog, AutoRepeatedKeyDownsOfAHeldKeyCountLikePresses) {
    KeyPressDialog dialog;
    ModalAnswerer answers;
    QString counterAfter;
    answers.then([&](QWidget* modal) {
        pressKey(modal, Qt::Key_K);
        for (int i = 0; i < 19; ++i) pressKey(modal, Qt::Key_K, true);
        counterAfter = counterText(modal);
        if (okButton(modal)->isEnabled()) {
            okButton(modal)->click();
        } else {
            modal->close();
        }
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(counterAfter, "0");
}

TEST(KeyPressDialog, EachPressMixesTheKeyCodeAndTheTickIntoTheNextByte) {
    KeyPressDialog dialog;
    // Letters and digits: the low byte of the key code is the character code.
    const std::pair<Qt::Key, std::uint8_t> keys[] = {{Qt::Key_A, 0x41}, {Qt::Key_M, 0x4D}, {Qt::Key_7, 0x37}};
    int checked = 0;
    ModalAnswerer answers;
    answers.then([&](QWidget* modal) {
        for (std::size_t i = 0; i < std::size(keys); ++i) {
            const auto before = dialog.buffer().bytes();
            const std::uint32_t tickBefore = platform::tickCountMs();
            pressKey(modal, keys[i].first);
            const std::uint32_t tickAfter = platform::tickCountMs();
            auto expected = before;
            // The tick's low byte is known only when it did not move during the press.
            if ((tickBefore & 0xFF) == (tickAfter & 0xFF)) {
                expected[i] = static_cast<std::uint8_t>(before[i] ^ keys[i].second ^ (tickBefore & 0xFF));
                EXPECT_EQ(dialog.buffer().bytes(), expected) << "press " << i;
                ++checked;
            } else {
                for (std::size_t j = 0; j < 20; ++j) {
                    if (j != i) {
                        EXPECT_EQ(dialog.buffer().bytes()[j], before[j]);
                    }
                }
            }
        }
        modal->close();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_GT(checked, 0);
}

TEST(KeyPressDialog, EveryShowingStartsAFreshBufferAndTheCloseBoxCancels) {
    KeyPressDialog dialog;
    ModalAnswerer answers;
    answers.then(pressTwentyKeys());
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    const auto first = dialog.buffer().bytes();

    std::vector<std::string> onShow;
    answers.then([&](QWidget* modal) {
        onShow.push_back(counterText(modal).toStdString());
        onShow.push_back(okButton(modal)->isEnabled() ? "enabled" : "disabled");
        EXPECT_NE(dialog.buffer().bytes(), first);
        EXPECT_FALSE(dialog.buffer().complete());
        modal->close();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(onShow, (std::vector<std::string>{"20", "disabled"}));
    EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join("; ").toStdString();
}

}  // namespace
}  // namespace formsmith::test
