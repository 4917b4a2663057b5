// The designer's small dialogs driven as a user drives them: a value goes
// in, the user clicks, types or closes, and the value that comes out is
// checked, together with what every dialog shares (centred on its parent,
// spoken names, nothing clipped at a large font).
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTest>

#include <optional>

#include "apps/designer/dialogs/colour_dialog.h"
#include "apps/designer/dialogs/decimal_separator_dialog.h"
#include "apps/designer/dialogs/input_box.h"
#include "apps/designer/dialogs/run_script_dialog.h"
#include "apps/designer/dialogs/string_editor.h"
#include "apps/designer/dialogs/typeface_dialog.h"
#include "tests/support/gui/modal_answerer.h"

namespace formsmith::test {
namespace {

using designer::ColourDialog;
using designer::DecimalSeparatorDialog;
using designer::RunScriptDialog;
using designer::StringEditor;
using designer::TypefaceDialog;

// How the user ends a dialog.
enum class Close { Ok, Cancel, Escape, CloseBox, Return };

// Gives each way of closing a printable name for assertion messages. The "?" after the switch
// covers a value outside the five enumerators, which the switch alone would leave without a
// return.
const char* closeName(Close how) {
    switch (how) {
    case Close::Ok:
        return "Ok";
    case Close::Cancel:
        return "Cancel";
    case Close::Escape:
        return "Escape";
    case Close::CloseBox:
        return "CloseBox";
    case Close::Return:
        return "Return";
    }
    return "?";
}

// The dialog's own "Ok" or "Cancel", found by name, or the standard button
// of a button box (the input box's "OK").
QPushButton* dialogButton(QWidget* dialog, bool ok) {
    // Tries the dialog's own buttons named "OkButton" or "CancelButton" first. If neither exists,
    // it falls back to the standard Ok or Cancel button of the first QDialogButtonBox found, as in
    // the input box. With neither, it returns nullptr and closeDialog's assertion reports the
    // close that could not be made.
    if (auto* named = dialog->findChild<QPushButton*>(ok ? "OkButton" : "CancelButton")) return named;
    auto* box = dialog->findChild<QDialogButtonBox*>();
    if (box == nullptr) return nullptr;
    return box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
}

// Keys are sent to the widget holding the focus, so they travel the path a real key press takes:
// through the focused control, and on to the default button or the dialog's Escape handling. The
// dialog itself is the target only when nothing in it has the focus.
QWidget* keyTarget(QWidget* dialog) {
    QWidget* focused = dialog->focusWidget();
    return focused != nullptr ? focused : dialog;
}

// Ends the dialog the way a user would. Ok and Cancel click a button. Escape and Return are key
// clicks on the focused widget. CloseBox calls close(), as the title bar's close button does. The
// ASSERT_NE in a void function only returns from here, and the failure is still recorded for the
// test.
void closeDialog(QWidget* dialog, Close how) {
    switch (how) {
    case Close::Ok:
    case Close::Cancel: {
        QPushButton* button = dialogButton(dialog, how == Close::Ok);
        ASSERT_NE(button, nullptr) << closeName(how);
        button->click();
        return;
    }
    case Close::Escape:
        QTest::keyClick(keyTarget(dialog), Qt::Key_Escape);
        return;
    case Close::Return:
        QTest::keyClick(keyTarget(dialog), Qt::Key_Return);
        return;
    case Close::CloseBox:
        dialog->close();
        return;
    }
}

// Finds a named child of type T and records a failure naming it when it is absent. The test goes
// on with nullptr, so a caller that uses the result asserts on it first.
template <typename T>
T* child(QWidget* parent, const char* name) {
    auto* found = parent->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Reads the name that assistive technology announces for the widget, from its accessible
// interface. It gives an empty string when the widget has no such interface, so an unnamed control
// and an unreachable one both count as unnamed.
QString spokenName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

// Shared base for every dialog test. Each test queues answers on m_answers in the order the modal
// windows are expected to appear. TearDown then checks that every queued answer was used and that
// no modal window appeared without one.
class DialogTest : public ::testing::Test {
protected:
    // The base checks run last: derived fixtures restore the palette or font first and then call
    // this.
    void TearDown() override {
        EXPECT_EQ(m_answers.remaining(), 0) << "answers left over";
        EXPECT_TRUE(m_answers.unexpected().isEmpty()) << m_answers.unexpected().join("; ").toStdString();
    }
    ModalAnswerer m_answers;
};

// ---- the colour dialog ----------------------------------------------------

enum class ColourAction { None, RedUp, Swatch, MoreChosen, MoreCancelled };

// One row of the colour dialog table. The spin values run blue, green, red, the left-to-right
// order of the dialog's spin edits and of the hex digits. For example, blue 255, green 0, red 9
// comes back as "$FF0009".
struct ColourCase {
    const char* name;
    const char* start;  // the text given to setHexText
    ColourAction action;
    const char* swatch;  // for ColourAction::Swatch
    QRgb more;           // chosen in "More colours..."
    Close close;
    int code;
    const char* hexOnShow;
    int shownBlue, shownGreen, shownRed;  // the spin edits on show
    int blue, green, red;                 // the spin edits before closing
    bool panelIsWindowText;               // else the plain colour of the parts
    const char* result;
};

// Lets googletest print a case by its name rather than dumping the struct's bytes.
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const ColourCase kColourCases[] = {
    {"SystemColourKeptOnOk", "$80000008", ColourAction::None, nullptr, 0, Close::Ok, QDialog::Accepted,
     "$80000008", 255, 0, 8, 255, 0, 8, true, "$80000008"},
    {"SpinChangeMakesAPlainColour", "$80000008", ColourAction::RedUp, nullptr, 0, Close::Ok, QDialog::Accepted,
     "$80000008", 255, 0, 8, 255, 0, 9, false, "$FF0009"},
    {"SwatchClick", "$80000008", ColourAction::Swatch, "Maroon", 0, Close::Ok, QDialog::Accepted,
     "$80000008", 255, 0, 8, 0, 0, 128, false, "$000080"},
    {"CancelRestoresTheText", "$80000008", ColourAction::Swatch, "Lime", 0, Close::Cancel, QDialog::Rejected,
     "$80000008", 255, 0, 8, 0, 255, 0, false, "$80000008"},
    {"EscapeRestoresTheText", "red", ColourAction::RedUp, nullptr, 0, Close::Escape, QDialog::Rejected,
     "$000000", 0, 0, 0, 0, 0, 1, false, "red"},
    {"NonNumberIsBlack", "red", ColourAction::None, nullptr, 0, Close::Ok, QDialog::Accepted,
     "$000000", 0, 0, 0, 0, 0, 0, false, "$000000"},
    {"DecimalTextAndReturn", "255", ColourAction::None, nullptr, 0, Close::Return, QDialog::Accepted,
     "$0000FF", 0, 0, 255, 0, 0, 255, false, "$0000FF"},
    {"LowerCaseHexShownUpper", "$00ff80", ColourAction::None, nullptr, 0, Close::Ok, QDialog::Accepted,
     "$00FF80", 0, 255, 128, 0, 255, 128, false, "$00FF80"},
    {"MoreColoursChosen", "$80000008", ColourAction::MoreChosen, nullptr, qRgb(0x12, 0x34, 0x56), Close::Ok,
     QDialog::Accepted, "$80000008", 255, 0, 8, 0x56, 0x34, 0x12, false, "$563412"},
    {"MoreColoursCancelled", "$80000008", ColourAction::MoreCancelled, nullptr, 0, Close::Ok, QDialog::Accepted,
     "$80000008", 255, 0, 8, 255, 0, 8, true, "$80000008"},
};
// clang-format on

class ColourDialogTest : public DialogTest, public ::testing::WithParamInterface<ColourCase> {
protected:
    // Sets the window-text colour to (10,120,200), which no case's plain colour equals. A panel
    // showing that colour can therefore only have come from the palette.
    void SetUp() override {
        // A window-text colour no plain colour of the cases matches, so the
        // panel shows whether a system colour was taken from the palette.
        m_oldPalette = QApplication::palette();
        QPalette palette = m_oldPalette;
        palette.setColor(QPalette::WindowText, QColor(10, 120, 200));
        QApplication::setPalette(palette);
    }
    // Restores the application palette before the base class checks the answers, so a failed check
    // cannot leak the test palette into later tests.
    void TearDown() override {
        QApplication::setPalette(m_oldPalette);
        DialogTest::TearDown();
    }
    QPalette m_oldPalette;
};

// A snapshot of the dialog at one moment. The -1 defaults stay only if the answer that reads them
// never ran, and the expectations then fail on them.
struct ColourSeen {
    QString hexOnShow;
    int blue = -1, green = -1, red = -1;
    QColor panel;
    bool okFocused = false;
};

// Fills the three values in blue, green, red order from the spin edits named for them.
void readParts(QWidget* dialog, int& blue, int& green, int& red) {
    blue = child<QSpinBox>(dialog, "BlueValue")->value();
    green = child<QSpinBox>(dialog, "GreenValue")->value();
    red = child<QSpinBox>(dialog, "RedValue")->value();
}

// Each case sets the start text, lets the queued answers act inside exec(), and then compares what
// was seen on show, what was seen just before closing, the exit code and the hex text given back.
TEST_P(ColourDialogTest, GivesTheColourTextBack) {
    const ColourCase& c = GetParam();
    ColourDialog dialog;
    dialog.setHexText(c.start);
    ColourSeen onShow;
    ColourSeen beforeClose;
    QColor moreStartedWith;

    // Shared by both paths: taken directly when no second window opens, and after "More
    // colours..." otherwise. It reads the spins and samples the panel's centre pixel from a grab,
    // so the colour actually painted is checked, not just a stored value. Only then does it close
    // the dialog.
    auto finish = [&](ColourDialog* shown) {
        readParts(shown, beforeClose.blue, beforeClose.green, beforeClose.red);
        auto* panel = child<QWidget>(shown, "ColorPanel");
        ASSERT_NE(panel, nullptr);
        beforeClose.panel = panel->grab().toImage().pixelColor(panel->width() / 2, panel->height() / 2);
        closeDialog(shown, c.close);
    };
    // The two "More colours" actions need three answers: the colour dialog, the QColorDialog
    // opened from it, and the colour dialog again once that second window has closed.
    const bool more = c.action == ColourAction::MoreChosen || c.action == ColourAction::MoreCancelled;
    m_answers.then([&](QWidget* modal) {
        auto* shown = qobject_cast<ColourDialog*>(modal);
        ASSERT_NE(shown, nullptr) << modal->metaObject()->className();
        onShow.hexOnShow = child<QLabel>(shown, "HexLabel")->text();
        readParts(shown, onShow.blue, onShow.green, onShow.red);
        // True only when the focus on show is the widget named "OkButton", so Return accepts the
        // dialog at once.
        onShow.okFocused = shown->focusWidget() == child<QPushButton>(shown, "OkButton");
        switch (c.action) {
        case ColourAction::None:
            break;
        case ColourAction::RedUp:
            QTest::keyClick(child<QSpinBox>(shown, "RedValue"), Qt::Key_Up);
            break;
        case ColourAction::Swatch:
            // Swatches are named "Swatch" plus the colour name, so "Maroon" is the child
            // "SwatchMaroon". Clicking it sets the spins to blue 0, green 0, red 128 and the text
            // to "$000080".
            QTest::mouseClick(child<QWidget>(shown, QByteArray("Swatch").append(c.swatch).constData()), Qt::LeftButton);
            break;
        case ColourAction::MoreChosen:
        case ColourAction::MoreCancelled:
            // Queued: the colour dialog's own modal loop must find the
            // answerer free to answer it.
            QMetaObject::invokeMethod(child<QPushButton>(shown, "MoreColoursButton"), "click", Qt::QueuedConnection);
            // Returns without calling finish. The third answer queued below finishes once the
            // colour dialog is answered again after the QColorDialog closes.
            return;
        }
        finish(shown);
    });
    if (more) {
        m_answers.then([&](QWidget* modal) {
            auto* colours = qobject_cast<QColorDialog*>(modal);
            ASSERT_NE(colours, nullptr) << modal->metaObject()->className();
            EXPECT_EQ(colours->objectName(), "MoreColours");
            // The dialog must be Qt's own widget dialog rather than a native one, because only
            // then does it have a QDialogButtonBox child to click.
            EXPECT_TRUE(colours->testOption(QColorDialog::DontUseNativeDialog));
            // Recorded so the test can check that the picker starts from the colour the panel
            // shows, here the palette's (10,120,200).
            moreStartedWith = colours->currentColor();
            // qRgb(0x12,0x34,0x56) is red 0x12, green 0x34, blue 0x56. The colour dialog then
            // shows blue 0x56, green 0x34, red 0x12 and gives "$563412".
            if (c.action == ColourAction::MoreChosen) colours->setCurrentColor(QColor::fromRgb(c.more));
            auto* buttons = colours->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            buttons->button(c.action == ColourAction::MoreChosen ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        });
        m_answers.then([&](QWidget* modal) {
            auto* shown = qobject_cast<ColourDialog*>(modal);
            ASSERT_NE(shown, nullptr) << modal->metaObject()->className();
            finish(shown);
        });
    }
    // Blocks in the dialog's modal loop. Every queued answer runs inside it, so the snapshots are
    // filled by the time it returns.
    const int code = dialog.exec();

    EXPECT_EQ(onShow.hexOnShow, c.hexOnShow);
    EXPECT_EQ(onShow.blue, c.shownBlue);
    EXPECT_EQ(onShow.green, c.shownGreen);
    EXPECT_EQ(onShow.red, c.shownRed);
    EXPECT_TRUE(onShow.okFocused) << "Ok takes the focus on show";
    if (more) {
        // Checked only for the "More colours" cases, which all start from "$80000008" and so from
        // a panel drawn in the window-text colour.
        EXPECT_EQ(moreStartedWith, QColor(10, 120, 200)) << "starts from the colour shown";
    }
    EXPECT_EQ(beforeClose.blue, c.blue);
    EXPECT_EQ(beforeClose.green, c.green);
    EXPECT_EQ(beforeClose.red, c.red);
    // When the panel should show the window-text colour, the expected pixel is the palette colour
    // set in SetUp. Otherwise it is the plain colour built from the spins before closing. In
    // SpinChangeMakesAPlainColour, red going from 8 to 9 switches the panel from the palette
    // colour to (9,0,255).
    const QColor panel = c.panelIsWindowText ? QColor(10, 120, 200) : QColor(c.red, c.green, c.blue);
    EXPECT_EQ(beforeClose.panel, panel);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(dialog.hexText(), c.result);
}

// Each instance is named after its case, such as
// RoundTrips/ColourDialogTest.SwatchClick.GivesTheColourTextBack.
INSTANTIATE_TEST_SUITE_P(RoundTrips, ColourDialogTest, ::testing::ValuesIn(kColourCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The table gives each swatch's name, the hex text a click must produce, and its row. Within a row
// the entries are listed left to right.
TEST_F(DialogTest, ColourSwatchesShowTheirColoursInTwoRows) {
    struct Swatch {
        const char* name;
        const char* hex;
        int row;
    };
    // clang-format off
    const Swatch swatches[] = {
        {"Black", "$000000", 0}, {"Gray", "$808080", 0}, {"Maroon", "$000080", 0}, {"Olive", "$008080", 0},
        {"Green", "$008000", 0}, {"Teal", "$808000", 0}, {"Navy", "$800000", 0}, {"Purple", "$800080", 0},
        {"White", "$FFFFFF", 1}, {"Silver", "$C0C0C0", 1}, {"Red", "$0000FF", 1}, {"Yellow", "$00FFFF", 1},
        {"Lime", "$00FF00", 1}, {"Aqua", "$FFFF00", 1}, {"Blue", "$FF0000", 1}, {"Fuchsia", "$FF00FF", 1},
    };
    // clang-format on
    ColourDialog dialog;
    // A start text that no swatch gives, so every click changes the label.
    dialog.setHexText("$80000008");
    dialog.show();
    auto* hex = child<QLabel>(&dialog, "HexLabel");
    // Exactly 16 buttons may carry the "Swatch" prefix, so an extra or missing swatch fails here
    // even when the table's lookups all succeed.
    const QList<QAbstractButton*> all = dialog.findChildren<QAbstractButton*>(QRegularExpression("^Swatch"));
    EXPECT_EQ(all.size(), 16);
    // Each row's top is fixed by its first swatch, with -1 meaning not yet seen. lastX resets when
    // a new row starts, because the second row begins again at the left.
    int rowTop[2] = {-1, -1};
    int lastX = -1;
    for (const Swatch& s : swatches) {
        SCOPED_TRACE(s.name);
        auto* swatch = child<QAbstractButton>(&dialog, QByteArray("Swatch").append(s.name).constData());
        ASSERT_NE(swatch, nullptr);
        EXPECT_EQ(swatch->toolTip(), s.name);
        EXPECT_EQ(spokenName(swatch), s.name);
        // Each swatch must be 24 or 25 pixels on each side, which allows one pixel of rounding.
        EXPECT_GE(swatch->width(), 24);
        EXPECT_LE(swatch->width(), 25);
        EXPECT_GE(swatch->height(), 24);
        EXPECT_LE(swatch->height(), 25);
        // Maps to dialog coordinates, so swatches in different layouts or groups can be compared.
        const QPoint at = swatch->mapTo(&dialog, QPoint(0, 0));
        if (rowTop[s.row] < 0) {
            rowTop[s.row] = at.y();
            lastX = -1;
        }
        EXPECT_EQ(at.y(), rowTop[s.row]) << "in its row";
        EXPECT_GT(at.x(), lastX) << "left to right";
        lastX = at.x();
        // Clicks one after another on the same dialog. Each must replace the hex label with its
        // own text, whatever the previous swatch set.
        QTest::mouseClick(swatch, Qt::LeftButton);
        EXPECT_EQ(hex->text(), s.hex);
    }
    EXPECT_GT(rowTop[1], rowTop[0]) << "the second row below the first";
}

// Checks the colour dialog's fixed parts: its name and title, the panel's exact 89x88 size, and
// the three spin edits with range 0..255 and spoken names.
TEST_F(DialogTest, ColourDialogLabelsItsParts) {
    ColourDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.objectName(), "ColorForm");
    EXPECT_EQ(dialog.windowTitle(), "Color selection");
    EXPECT_EQ(child<QWidget>(&dialog, "ColorPanel")->size(), QSize(89, 88));
    struct Part {
        const char* name;
        const char* label;
    };
    const Part parts[] = {{"BlueValue", "Blue"}, {"GreenValue", "Green"}, {"RedValue", "Red"}};
    int lastX = -1;
    for (const Part& p : parts) {
        SCOPED_TRACE(p.name);
        auto* edit = child<QSpinBox>(&dialog, p.name);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->minimum(), 0);
        EXPECT_EQ(edit->maximum(), 255);
        EXPECT_EQ(spokenName(edit), p.label);
        // Each edit must lie right of the one before, giving the order blue, green, red from left
        // to right.
        EXPECT_GT(edit->mapTo(&dialog, QPoint(0, 0)).x(), lastX) << "blue, green, red from left to right";
        lastX = edit->mapTo(&dialog, QPoint(0, 0)).x();
    }
    QStringList texts;
    // Collects every label's text, so the two fixed captions can be found wherever they sit and a
    // failure prints them all.
    for (QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("0=min  255=max")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Color")) << texts.join(" | ").toStdString();
    // Ok is the default button, so Return in a spin edit accepts the dialog.
    EXPECT_TRUE(child<QPushButton>(&dialog, "OkButton")->isDefault());
    EXPECT_EQ(child<QPushButton>(&dialog, "OkButton")->text(), "Ok");
    EXPECT_EQ(child<QPushButton>(&dialog, "CancelButton")->text(), "Cancel");
    EXPECT_EQ(child<QPushButton>(&dialog, "MoreColoursButton")->text(), "More colours...");
}

// ---- the typeface dialog ---------------------------------------------------

QStringList listTexts(QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
    return texts;
}

// Compares the list with the installed font families: equal sets, plus equal sizes after removing
// duplicates from the installed list. Together these mean each family appears exactly once.
TEST_F(DialogTest, TypefaceListHoldsTheInstalledFamiliesSorted) {
    TypefaceDialog dialog;
    EXPECT_EQ(dialog.objectName(), "TypeFaceForm");
    EXPECT_EQ(dialog.windowTitle(), "Typeface selection");
    auto* list = child<QListWidget>(&dialog, "ListBox1");
    ASSERT_NE(list, nullptr);
    const QStringList shown = listTexts(list);
    QStringList installed = QFontDatabase::families();
    installed.removeDuplicates();
    ASSERT_FALSE(installed.isEmpty());
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()), QSet<QString>(installed.begin(), installed.end()));
    EXPECT_EQ(shown.size(), installed.size()) << "each family once";
    // Neighbouring entries must not descend when compared ignoring case, so "arial" may come
    // before "Courier".
    for (int i = 1; i < shown.size(); ++i) {
        EXPECT_LE(shown[i - 1].compare(shown[i], Qt::CaseInsensitive), 0) << shown[i - 1].toStdString();
    }
    // A new dialog has no selection, so chosenFace() is empty until setFace matches an entry.
    EXPECT_FALSE(dialog.chosenFace().has_value()) << "nothing selected at first";
}

// One dialog runs all the cases in turn, so each case starts from the selection the previous case
// left.
TEST_F(DialogTest, TypefaceSelectsTheFaceGivenWhenInstalled) {
    TypefaceDialog dialog;
    const QStringList shown = listTexts(child<QListWidget>(&dialog, "ListBox1"));
    ASSERT_FALSE(shown.isEmpty());
    // Takes the middle entry, so the list must search past its first and last rows.
    const QString present = shown[shown.size() / 2];
    struct Case {
        const char* name;
        QString before;  // set first, so a face not found must clear it
        QString face;
        std::optional<QString> chosen;
    };
    const Case cases[] = {
        {"First", QString(), shown.first(), shown.first()},
        {"Last", shown.first(), shown.last(), shown.last()},
        {"Middle", QString(), present, present},
        {"OtherLetterCase", QString(), present.toUpper(), present},
        {"Absent", present, "No Such Typeface 7", std::nullopt},
        {"Empty", present, "", std::nullopt},
    };
    // A case with a "before" face selects it first. Absent and Empty then show that a face that
    // does not match clears the earlier selection instead of keeping it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.before.isEmpty()) dialog.setFace(c.before);
        dialog.setFace(c.face);
        // OtherLetterCase expects the list's own spelling back, so the match ignores case but the
        // result keeps the list's capitals.
        EXPECT_EQ(dialog.chosenFace(), c.chosen);
    }
}

// Each case builds a new dialog with the first entry chosen. Closing by Ok or Return keeps that
// entry, and Cancel also leaves it chosen. A double click chooses the last entry and also accepts
// the dialog.
TEST_F(DialogTest, TypefaceOkCancelAndDoubleClick) {
    struct Case {
        const char* name;
        bool doubleClick;  // on the last entry, else the close below
        Close close;
        int code;
        bool lastChosen;  // else the face set stays chosen
    };
    const Case cases[] = {
        {"Ok", false, Close::Ok, QDialog::Accepted, false},
        {"Return", false, Close::Return, QDialog::Accepted, false},
        {"Cancel", false, Close::Cancel, QDialog::Rejected, false},
        {"DoubleClickIsOk", true, Close::Ok, QDialog::Accepted, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypefaceDialog dialog;
        const QStringList shown = listTexts(child<QListWidget>(&dialog, "ListBox1"));
        ASSERT_GE(shown.size(), 2);
        dialog.setFace(shown.first());
        m_answers.then([&](QWidget* modal) {
            auto* list = child<QListWidget>(modal, "ListBox1");
            ASSERT_NE(list, nullptr);
            if (!c.doubleClick) {
                closeDialog(modal, c.close);
                return;
            }
            // The last entry is scrolled into view first, because its rectangle is only on the
            // viewport, and clickable, once it is visible.
            QListWidgetItem* last = list->item(list->count() - 1);
            list->scrollToItem(last);
            const QPoint centre = list->visualItemRect(last).center();
            // A single click first, then the double click, as a real mouse sends them, so
            // selection and activation both happen on the same item.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
        });
        EXPECT_EQ(dialog.exec(), c.code);
        EXPECT_EQ(dialog.chosenFace(), c.lastChosen ? shown.last() : shown.first());
    }
}

// ---- the string editor -----------------------------------------------------

TEST_F(DialogTest, StringEditorGivesBackTheLinesItGot) {
    // Line lists go in through setLines and must come back unchanged, including empty lines at the
    // start, middle and end.
    const QStringList cases[] = {
        {}, {""}, {"one"}, {"one", "two"}, {"one", ""}, {"one", "", ""}, {"", "two"}, {"one", "", "three"},
    };
    StringEditor editor;
    for (const QStringList& lines : cases) {
        SCOPED_TRACE(("[" + lines.join("|") + "]").toStdString());
        editor.setLines(lines);
        EXPECT_EQ(editor.lines(), lines);
        // The text is the lines joined by newlines, with one more newline when the last line is
        // empty. For {"one", ""}, the join gives "one\n" and the extra newline makes "one\n\n".
        EXPECT_EQ(editor.text(), lines.join('\n') + (!lines.isEmpty() && lines.last().isEmpty() ? "\n" : ""));
    }
    struct Text {
        QString text;
        QStringList lines;
    };
    // Going the other way, a final newline ends the last line instead of starting an empty one.
    // "a\n" gives {"a"}, and "a\n\nb\n" gives {"a", "", "b"}.
    const Text texts[] = {
        {"", {}}, {"a", {"a"}}, {"a\nb", {"a", "b"}}, {"a\n", {"a"}}, {"a\n\nb\n", {"a", "", "b"}},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.text.toStdString());
        editor.setText(t.text);
        EXPECT_EQ(editor.text(), t.text);
        EXPECT_EQ(editor.lines(), t.lines);
    }
}

// Return and Enter typed in the memo must add a line rather than accept the dialog.
TEST_F(DialogTest, StringEditorEnterMakesANewLine) {
    struct Case {
        const char* name;
        Qt::Key key;
        Close close;
        int code;
    };
    const Case cases[] = {
        {"ReturnThenOk", Qt::Key_Return, Close::Ok, QDialog::Accepted},
        {"EnterThenOk", Qt::Key_Enter, Close::Ok, QDialog::Accepted},
        {"ReturnThenCancel", Qt::Key_Return, Close::Cancel, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StringEditor editor;
        editor.setLines({"one"});
        bool openAfterKey = false;
        QSize memoSize;
        m_answers.then([&](QWidget* modal) {
            auto* memo = child<QPlainTextEdit>(modal, "Memo1");
            ASSERT_NE(memo, nullptr);
            memoSize = memo->size();
            memo->setFocus();
            // Ctrl+End moves the cursor after "one", so the key adds a new second line instead of
            // splitting the first.
            QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(memo, c.key);
            // Read straight after the key, while the dialog's own loop is still running. If the
            // key had closed the dialog, this would already be false.
            openAfterKey = modal->isVisible();
            QTest::keyClicks(memo, "two");
            closeDialog(modal, c.close);
        });
        EXPECT_EQ(editor.exec(), c.code);
        EXPECT_TRUE(openAfterKey) << "the key did not close the editor";
        // The Cancel case also expects {"one", "two"}: lines() reads the memo as it was left,
        // whichever way the dialog closed.
        EXPECT_EQ(editor.lines(), QStringList({"one", "two"}));
        EXPECT_GE(memoSize.width(), 465);
        EXPECT_GE(memoSize.height(), 225);
    }
    StringEditor editor;
    EXPECT_EQ(editor.objectName(), "StringForm");
    EXPECT_EQ(editor.windowTitle(), "String Editor");
    // No button in the string editor may be default or autoDefault. If one were, Return in the
    // memo could press it instead of adding a line.
    for (QPushButton* button : editor.findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }
}

// The same editor is reused across three openings. On each one, the typing must land in the memo,
// even though the previous opening ended with the focus on the Ok button.
TEST_F(DialogTest, StringEditorTakesTypingOnEveryOpening) {
    // One editor for the whole run, as the menus share it; each opening is
    // closed with a click on Ok, which takes the focus to the button.
    StringEditor editor;
    for (const QString& typed : {QStringLiteral("Tea"), QStringLiteral("Coffee"), QStringLiteral("Cocoa")}) {
        SCOPED_TRACE(typed.toStdString());
        editor.setLines({});
        QString focused;
        m_answers.then([&](QWidget* modal) {
            // Waits until the modal window is active, so QApplication::focusWidget() reports where
            // the keyboard really is.
            ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            focused = focus->objectName();
            // Typed where the keyboard is: the lines, not a button.
            QTest::keyClicks(focus, typed);
            // The trailing space is part of what is expected, so "Tea" must come back as "Tea ".
            QTest::keyClick(focus, Qt::Key_Space);
            auto* ok = child<QPushButton>(modal, "OkButton");
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        EXPECT_EQ(editor.exec(), QDialog::Accepted);
        EXPECT_EQ(focused, "Memo1");
        EXPECT_EQ(editor.lines(), QStringList({typed + ' '}));
    }
}

// ---- the script choice dialog ------------------------------------------------

struct RunScriptCase {
    const char* name;
    const char* start;  // setText
    const char* typed;  // replaces the field's text; nullptr: left alone
    int chooseRow;      // picked from the list, -1: none
    Close close;
    int code;
    const char* result;
};

// Lets googletest print the case by its name.
void PrintTo(const RunScriptCase& c, std::ostream* os) { *os << c.name; }

// The names are given unsorted: {"Total", "add", "Check"}, listed add, Check, Total.
const RunScriptCase kRunScriptCases[] = {
    {"OkKeepsTheText", "Total", nullptr, -1, Close::Ok, QDialog::Accepted, "Total"},
    {"ChosenFromTheList", "Total", nullptr, 1, Close::Ok, QDialog::Accepted, "Check"},
    {"TypedUnknownName", "Total", "Nothing", -1, Close::Return, QDialog::Accepted, "Nothing"},
    {"TypedPrefixStaysAsTyped", "", "Tot", -1, Close::Return, QDialog::Accepted, "Tot"},
    {"EmptyOnOk", "Total", "", -1, Close::Ok, QDialog::Accepted, ""},
    {"TextKeptExactly", "", " add ", -1, Close::Ok, QDialog::Accepted, " add "},
    {"Cancel", "Total", "Check", -1, Close::Cancel, QDialog::Rejected, ""},
    {"Escape", "Total", nullptr, -1, Close::Escape, QDialog::Rejected, ""},
    {"CloseBox", "Total", nullptr, -1, Close::CloseBox, QDialog::Rejected, ""},
};

// The shared answer checks, run once for each row of kRunScriptCases.
class RunScriptDialogTest : public DialogTest, public ::testing::WithParamInterface<RunScriptCase> {};

// The first opening ends with Ok on "Earlier", leaving a result behind. The second opening must
// begin with that result cleared, so Cancel and Escape can give "" rather than the stale text.
TEST_P(RunScriptDialogTest, ResultIsTheTextOnOkElseEmpty) {
    const RunScriptCase& c = GetParam();
    RunScriptDialog dialog;
    // A result left from an earlier Ok must not survive into this showing.
    dialog.setScriptNames({"Total", "add", "Check"});
    dialog.setText("Earlier");
    m_answers.then([](QWidget* modal) { closeDialog(modal, Close::Ok); });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    ASSERT_EQ(dialog.result(), "Earlier");

    dialog.setScriptNames({"Total", "add", "Check"});
    dialog.setText(c.start);
    QStringList listed;
    QString fieldOnShow;
    // The sentinel differs from every possible result, so a show that never reached the answer
    // fails the empty-result check below.
    QString resultOnShow = "<not shown>";
    m_answers.then([&](QWidget* modal) {
        auto* shown = qobject_cast<RunScriptDialog*>(modal);
        ASSERT_NE(shown, nullptr) << modal->metaObject()->className();
        resultOnShow = shown->result();
        auto* names = child<QComboBox>(shown, "ComboBox1");
        ASSERT_NE(names, nullptr);
        for (int i = 0; i < names->count(); ++i) listed << names->itemText(i);
        fieldOnShow = names->lineEdit()->text();
        // Row 1 of the sorted list {"add", "Check", "Total"} is "Check", and picking it puts
        // "Check" in the field.
        if (c.chooseRow >= 0) names->setCurrentIndex(c.chooseRow);
        if (c.typed != nullptr) {
            // Selecting all and deleting clears the field before typing. With the "" typed text
            // this leaves the field empty, which the EmptyOnOk case relies on.
            names->lineEdit()->selectAll();
            QTest::keyClick(names->lineEdit(), Qt::Key_Delete);
            QTest::keyClicks(names->lineEdit(), c.typed);
        }
        closeDialog(shown, c.close);
    });
    const int code = dialog.exec();

    // result() is empty on show, whatever it held before the dialog opened.
    EXPECT_EQ(resultOnShow, "") << "cleared when shown";
    EXPECT_EQ(listed, QStringList({"add", "Check", "Total"}));
    EXPECT_EQ(fieldOnShow, c.start);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(dialog.result(), c.result);
}

INSTANTIATE_TEST_SUITE_P(Answers, RunScriptDialogTest, ::testing::ValuesIn(kRunScriptCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A second setScriptNames replaces the first list rather than adding to it. The field stays empty,
// because only setText fills it.
TEST_F(DialogTest, RunScriptNamesAreReplacedAndTheFieldTiedToItsLabel) {
    RunScriptDialog dialog;
    EXPECT_EQ(dialog.objectName(), "RunScriptForm");
    EXPECT_EQ(dialog.windowTitle(), "RunScript");
    auto* names = child<QComboBox>(&dialog, "ComboBox1");
    ASSERT_NE(names, nullptr);
    EXPECT_TRUE(names->isEditable());
    dialog.setScriptNames({"b", "C", "a"});
    dialog.setScriptNames({"zeta", "Beta", "alpha"});
    QStringList listed;
    for (int i = 0; i < names->count(); ++i) listed << names->itemText(i);
    // The sort ignores case: "alpha", "Beta", "zeta", although "Beta" would come first in a sort
    // that compares codes.
    EXPECT_EQ(listed, QStringList({"alpha", "Beta", "zeta"}));
    EXPECT_EQ(names->lineEdit()->text(), "") << "the field is the caller's to set";
    QLabel* label = nullptr;
    // The label is found by its exact text; if several labels matched, the last one would be the
    // one checked.
    for (QLabel* candidate : dialog.findChildren<QLabel*>()) {
        if (candidate->text() == "Script name:") label = candidate;
    }
    ASSERT_NE(label, nullptr);
    // The label is the combo's buddy, and the combo's spoken name is the label text, so a screen
    // reader announces the field by its prompt.
    EXPECT_EQ(label->buddy(), names);
    EXPECT_EQ(spokenName(names), "Script name:");
    EXPECT_TRUE(child<QPushButton>(&dialog, "OkButton")->isDefault());
}

// ---- the decimal separator dialog ------------------------------------------

struct DecimalCase {
    const char* name;
    int start;
    const char* click;  // the radio button clicked, nullptr: none
    Close close;
    int choice;
};

// Lets googletest print the case by its name.
void PrintTo(const DecimalCase& c, std::ostream* os) { *os << c.name; }

// The clicked button is what the dialog gives back however it closes, even by Escape or the close
// box. Without a click, the starting choice comes back.
const DecimalCase kDecimalCases[] = {
    {"CommaOk", 0, "Comma", Close::Ok, 1},
    {"CommaReturn", 0, "Comma", Close::Return, 1},
    {"CommaEscape", 0, "Comma", Close::Escape, 1},
    {"CommaCloseBox", 0, "Comma", Close::CloseBox, 1},
    {"PeriodEscape", 1, "Period", Close::Escape, 0},
    {"NoChangeOk", 1, nullptr, Close::Ok, 1},
    {"NoChangeCloseBox", 0, nullptr, Close::CloseBox, 0},
};

class DecimalSeparatorDialogTest : public DialogTest, public ::testing::WithParamInterface<DecimalCase> {};

// Checks that the button shown as checked matches the starting choice, and that the choice
// survives each way of closing.
TEST_P(DecimalSeparatorDialogTest, TheChoiceStandsHoweverClosed) {
    const DecimalCase& c = GetParam();
    DecimalSeparatorDialog dialog;
    dialog.setChoice(c.start);
    int checkedOnShow = -1;
    m_answers.then([&](QWidget* modal) {
        // Maps the checked button to 0 for Period and 1 for Comma. The -1 start value stays only
        // if neither button is checked.
        if (child<QRadioButton>(modal, "Period")->isChecked()) checkedOnShow = 0;
        if (child<QRadioButton>(modal, "Comma")->isChecked()) checkedOnShow = 1;
        if (c.click != nullptr) {
            auto* item = child<QRadioButton>(modal, c.click);
            // On the round mark: a radio button takes clicks only on its
            // mark and text, not across its whole width.
            QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(6, item->height() / 2));
            // Focusing the clicked button makes the Escape and Return clicks from closeDialog
            // reach it, as they would after a user's click.
            item->setFocus();
        }
        closeDialog(modal, c.close);
    });
    // The exit code is not checked, because the choice counts however the dialog ends.
    dialog.exec();
    EXPECT_EQ(checkedOnShow, c.start);
    EXPECT_EQ(dialog.choice(), c.choice);
}

INSTANTIATE_TEST_SUITE_P(Closes, DecimalSeparatorDialogTest, ::testing::ValuesIn(kDecimalCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// This dialog has exactly one push button, Ok, which is the default.
TEST_F(DialogTest, DecimalSeparatorOffersPeriodAndComma) {
    DecimalSeparatorDialog dialog;
    EXPECT_EQ(dialog.objectName(), "DecSepForm");
    EXPECT_EQ(dialog.windowTitle(), "Decimal Separator");
    auto* group = child<QGroupBox>(&dialog, "DS");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "Character");
    EXPECT_EQ(child<QRadioButton>(group, "Period")->text(), "Period");
    EXPECT_EQ(child<QRadioButton>(group, "Comma")->text(), "Comma");
    const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->text(), "Ok");
    EXPECT_TRUE(buttons.first()->isDefault());
    // Only 0 and 1 are kept. Setting 2 reads back as -1, the same as setting -1, and 1 set after
    // -1 is taken again, so an invalid value leaves no stale choice.
    const int choices[] = {1, 0, -1, 1, 2};
    const int expected[] = {1, 0, -1, 1, -1};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(choices[i]);
        dialog.setChoice(choices[i]);
        EXPECT_EQ(dialog.choice(), expected[i]);
    }
}

// ---- the input box --------------------------------------------------------

struct InputCase {
    const char* name;
    const char* caption;
    const char* prompt;
    const char* value;
    const char* typed;  // replaces the value; nullptr: left alone
    Close close;
    std::optional<QString> result;
};

// Lets googletest print the case by its name.
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

// The Cancel row types "other" before cancelling, so a discarded edit must not leak into the
// result.
const InputCase kInputCases[] = {
    {"OkKeepsTheValue", "Tab Width", "Enter tab width:", "0", nullptr, Close::Ok, QString("0")},
    {"TypedThenReturn", "Component name", "Enter new name:", "Label1", "Total", Close::Return, QString("Total")},
    {"EmptyOnOk", "Edit", "Enter new text:", "abc", "", Close::Ok, QString("")},
    {"LongPrompt", "Move Page", "Enter new page position (0..2):", "1", "2", Close::Ok, QString("2")},
    {"Cancel", "Label", "Enter new caption:", "label", "other", Close::Cancel, std::nullopt},
    {"Escape", "Label", "Enter new caption:", "label", nullptr, Close::Escape, std::nullopt},
    {"CloseBox", "Label", "Enter new caption:", "label", nullptr, Close::CloseBox, std::nullopt},
};

// The shared answer checks, run once for each row of kInputCases.
class InputBoxTest : public DialogTest, public ::testing::WithParamInterface<InputCase> {};

// The input box opens inside askText, and the answer inspects it there: its title, prompt,
// starting value, the prompt's tie to the field, and whether the prompt has room.
TEST_P(InputBoxTest, AsksForOneLine) {
    const InputCase& c = GetParam();
    QString title;
    QString prompt;
    QString valueOnShow;
    QString spoken;
    bool tied = false;
    bool promptWhole = false;
    m_answers.then([&](QWidget* modal) {
        auto* box = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(box, nullptr) << modal->metaObject()->className();
        EXPECT_EQ(box->objectName(), "InputBox");
        title = box->windowTitle();
        auto* field = child<QLineEdit>(box, "InputValue");
        // The first label found is taken as the prompt. The test relies on the box having only
        // that one label.
        auto* label = box->findChild<QLabel*>();
        ASSERT_NE(field, nullptr);
        ASSERT_NE(label, nullptr);
        prompt = label->text();
        valueOnShow = field->text();
        tied = label->buddy() == field;
        spoken = spokenName(field);
        // The label must be at least as wide as its size hint. Otherwise a long prompt such as
        // "Enter new page position (0..2):" would be cut short.
        promptWhole = label->width() >= label->sizeHint().width();
        if (c.typed != nullptr) {
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClicks(field, c.typed);
        }
        closeDialog(box, c.close);
    });
    // askText gives the text only when the box was accepted, and nullopt otherwise.
    const std::optional<QString> result = designer::askText(nullptr, c.caption, c.prompt, c.value);
    EXPECT_EQ(title, c.caption);
    EXPECT_EQ(prompt, c.prompt);
    EXPECT_EQ(valueOnShow, c.value);
    EXPECT_TRUE(tied) << "the prompt is the field's label";
    EXPECT_EQ(spoken, c.prompt);
    EXPECT_TRUE(promptWhole) << "the prompt is not clipped";
    EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(Answers, InputBoxTest, ::testing::ValuesIn(kInputCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// ---- what every dialog shares ---------------------------------------------------

struct DialogKind {
    const char* name;
    const char* objectName;
    const char* caption;
    void (*open)(QWidget* parent);  // shows the dialog modally
};

// Lets googletest print the kind by its name.
void PrintTo(const DialogKind& k, std::ostream* os) { *os << k.name; }

const DialogKind kDialogKinds[] = {
    {"InputBox", "InputBox", "Move Page",
     [](QWidget* parent) { designer::askText(parent, "Move Page", "Enter new page position (0..2):", "0"); }},
    {"Colour", "ColorForm", "Color selection",
     [](QWidget* parent) {
         // A stack object on the parent: exec blocks until the answerer rejects the dialog, then
         // the dialog is destroyed when the lambda returns.
         ColourDialog dialog(parent);
         dialog.setHexText("$80000008");
         dialog.exec();
     }},
    {"Typeface", "TypeFaceForm", "Typeface selection",
     [](QWidget* parent) {
         TypefaceDialog dialog(parent);
         dialog.exec();
     }},
    {"StringEditor", "StringForm", "String Editor",
     [](QWidget* parent) {
         StringEditor dialog(parent);
         dialog.setLines({"one", "two"});
         dialog.exec();
     }},
    {"RunScript", "RunScriptForm", "RunScript",
     [](QWidget* parent) {
         RunScriptDialog dialog(parent);
         dialog.setScriptNames({"Total", "Check"});
         dialog.exec();
     }},
    {"DecimalSeparator", "DecSepForm", "Decimal Separator",
     [](QWidget* parent) {
         DecimalSeparatorDialog dialog(parent);
         dialog.exec();
     }},
};

// A control is what takes the keyboard focus; the fields inside a combo box
// or a spin edit are part of it.
bool isControl(QWidget* widget) {
    // A widget that never takes focus cannot be reached from the keyboard, so it needs no spoken
    // name.
    if (widget->focusPolicy() == Qt::NoFocus) return false;
    // Focusable parts inside a combo box or spin box, a scroll area's viewport, and the children
    // of that viewport count as parts of their owner. The line edit of an editable combo, for one,
    // is named through the combo.
    QWidget* parent = widget->parentWidget();
    return !(qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent) ||
             qobject_cast<QAbstractScrollArea*>(parent) ||
             (parent != nullptr && qobject_cast<QAbstractScrollArea*>(parent->parentWidget())));
}

// Widgets with a text that the layout must give room to.
bool showsText(QWidget* widget) {
    // Covers the widget types whose text can be cut short. A line edit counts only when it is a
    // control itself, so the field inside a combo or spin box is measured through its owner
    // instead.
    return qobject_cast<QLabel*>(widget) || qobject_cast<QPushButton*>(widget) || qobject_cast<QRadioButton*>(widget) ||
           qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QComboBox*>(widget) ||
           qobject_cast<QGroupBox*>(widget) || (qobject_cast<QLineEdit*>(widget) && isControl(widget));
}

// The parameter pairs a dialog kind with a point size, where 0 keeps the standard font. The
// original application font is saved here and restored in TearDown.
class EveryDialogTest : public DialogTest, public ::testing::WithParamInterface<std::tuple<DialogKind, int>> {
protected:
    void SetUp() override { m_oldFont = QApplication::font(); }
    void TearDown() override {
        QApplication::setFont(m_oldFont);
        DialogTest::TearDown();
    }
    QFont m_oldFont;
};

// Opens each dialog on a shown parent. Inside the modal loop it records the name, title, flags,
// frame and width, lists unnamed controls and clipped texts, and then rejects the dialog.
TEST_P(EveryDialogTest, CentredNamedAndUnclipped) {
    const auto& [kind, pointSize] = GetParam();
    // A non-zero size enlarges the application font before the dialog is built, so its layout has
    // to make room for the larger text.
    if (pointSize > 0) {
        QFont large = m_oldFont;
        large.setPointSize(pointSize);
        QApplication::setFont(large);
    }
    QWidget parent;
    parent.setGeometry(60, 50, 640, 480);
    parent.show();
    // Waits until the parent is on screen, so its frame geometry is real before the dialog is
    // centred on it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    QRect dialogFrame;
    QStringList unnamed;
    QStringList clipped;
    Qt::WindowFlags flags;
    QString objectName;
    QString caption;
    int width = 0;
    m_answers.then([&](QWidget* modal) {
        objectName = modal->objectName();
        width = modal->width();
        caption = modal->windowTitle();
        flags = modal->windowFlags();
        dialogFrame = modal->frameGeometry();
        for (QWidget* widget : modal->findChildren<QWidget*>()) {
            // Hidden children are skipped, because a widget the user cannot see can be neither
            // unnamed nor clipped to them.
            if (!widget->isVisibleTo(modal)) continue;
            const QString what = QString("%1 %2").arg(widget->metaObject()->className(), widget->objectName());
            if (isControl(widget) && spokenName(widget).isEmpty()) unnamed << what;
            if (!showsText(widget)) continue;
            // A widget smaller than its minimum size hint in either direction cannot show its text
            // whole, and is reported with both sizes.
            const QSize needed = widget->minimumSizeHint();
            if (widget->width() < needed.width() || widget->height() < needed.height()) {
                clipped << QString("%1 is %2x%3, needs %4x%5")
                               .arg(what)
                               .arg(widget->width())
                               .arg(widget->height())
                               .arg(needed.width())
                               .arg(needed.height());
            }
        }
        auto* dialog = qobject_cast<QDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Rejecting ends exec inside open(), so the test continues with the values already
        // recorded.
        dialog->reject();
    });
    kind.open(&parent);

    EXPECT_EQ(objectName, kind.objectName);
    EXPECT_EQ(caption, kind.caption);
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint)) << "no What's this button";
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join("; ").toStdString();
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join("; ").toStdString();
    // A window manager's title bar holds the caption beside an icon and
    // three buttons; a narrower dialog has its caption shortened.
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    // The dialog must be at least the caption's width in the bold title font plus four title-font
    // heights, room for the icon and three buttons. With a 100-pixel caption and a 20-pixel title
    // height, that is 180 pixels.
    EXPECT_GE(width, title.horizontalAdvance(caption) + 4 * title.height()) << "room for the caption";
    // Centring is checked only with the standard font. Of all the checks, only this one is skipped
    // in the large-font run.
    if (pointSize == 0) {
        // The centres of the two frames may differ by at most 2 pixels, counted across and down
        // together, which allows for rounding when the sizes are odd.
        const QPoint offset = dialogFrame.center() - parent.frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2) << "centred on the parent, off by " << offset.x() << "," << offset.y();
    }
}

// Every dialog runs at both font settings, under names such as ColourStandardFont and
// ColourAt24pt.
INSTANTIATE_TEST_SUITE_P(Dialogs, EveryDialogTest,
                         ::testing::Combine(::testing::ValuesIn(kDialogKinds), ::testing::Values(0, 24)),
                         [](const auto& tested) {
                             const int size = std::get<1>(tested.param);
                             return std::string(std::get<0>(tested.param).name) +
                                    (size == 0 ? "StandardFont" : "At" + std::to_string(size) + "pt");
                         });

}  // namespace
}  // namespace formsmith::test
