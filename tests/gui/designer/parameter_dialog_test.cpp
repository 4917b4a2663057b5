// The parameter dialogs on their own: the DialogFamily table they are built
// from, their look at the desktop's font and at 24 points, the tab order,
// and how a value field tells a chosen entry from typed text: as the
// toolkit's drop-down list does, text equal to an entry becomes that entry
// when the field is left or Enter is pressed.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "apps/designer/editor/dialog_families.h"
#include "apps/designer/editor/parameter_dialog.h"
#include "core/script/command_table.h"

namespace formsmith::test {
namespace {

// Every parameter dialog, at the desktop's font and at 24 points: its
// caption, fields with spoken names, Ok as the default, and nothing clipped.
// With FORMSMITH_SHOT_DIR set (under a real display) each one is also
// photographed there with the window manager's frame.
class ParameterDialogLook : public ::testing::TestWithParam<std::tuple<DialogFamily, int>> {};

// Returns the accessible Name that screen readers speak. It is empty when the widget has no
// accessible interface.
QString spokenName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

TEST_P(ParameterDialogLook, NamedUnclippedAndFixed) {
    // A pointSize of 0 keeps the desktop font. 24 replaces the application font for this run, and
    // the old font is restored at the end.
    const auto [family, pointSize] = GetParam();
    const QFont oldFont = QApplication::font();
    if (pointSize > 0) {
        QFont large = oldFont;
        large.setPointSize(pointSize);
        QApplication::setFont(large);
    }
    const DialogRow& spec = dialogRow(family);
    {
        // The inner block destroys the dialog before the font is put back.
        ParameterDialog dialog(spec, nullptr);
        // The longest command name and help text of the family.
        QString command = spec.caption != nullptr ? spec.caption : "Select ListBox";
        for (const CommandRow& row : commandTable()) {
            if (row.dialog != family) continue;
            if (spec.caption == nullptr && (command == "Select ListBox" || row.dialogHelp.size() > dialogHelpFor(command.toStdString()).size()))
                command = QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size()));
        }
        dialog.setCommand(command, QString::fromUtf8(dialogHelpFor(command.toStdString()).data()));
        // Every choice list is filled, so choice fields hold entries whose width counts toward the
        // size checks.
        dialog.setChoices(ChoiceList::GetProperties, {"Label1.caption", "OrderList.selecteditem"});
        dialog.setChoices(ChoiceList::SetProperties, {"Label1.caption", "OrderList.loadfromfile"});
        dialog.setChoices(ChoiceList::Labels, {"Again", "Done"});
        dialog.setChoices(ChoiceList::ListBoxes, {"OrderList"});
        QStringList presets;
        // Each field gets its fresh preset, the same values a newly inserted line starts from.
        for (int i = 0; i < spec.fieldCount; ++i) presets << spec.fields[static_cast<std::size_t>(i)].fresh;
        dialog.preset(presets);
        dialog.show();
        // The dialog must be exposed first, so widget sizes reflect the real laid-out geometry.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.windowTitle(), command);
        EXPECT_EQ(dialog.layout()->sizeConstraint(), QLayout::SetFixedSize);
        auto* ok = dialog.findChild<QPushButton*>("OkButton");
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(dialog.findChild<QPushButton*>("CancelButton")->text(), "Cancel");
        QStringList problems;
        // Any visible combo box without a spoken name is a problem. Only labels, combos and
        // buttons are checked for clipping against their minimum size hint.
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(&dialog)) continue;
            const QString what = QString("%1 %2").arg(widget->metaObject()->className(), widget->objectName());
            if (qobject_cast<QComboBox*>(widget) && spokenName(widget).isEmpty()) problems << what + " has no name";
            if (!qobject_cast<QLabel*>(widget) && !qobject_cast<QComboBox*>(widget) && !qobject_cast<QPushButton*>(widget))
                continue;
            QSize needed = widget->minimumSizeHint();
            // A word-wrapped label needs the height it takes at its actual width, not its hint's
            // height.
            if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && label->wordWrap())
                needed = QSize(needed.width(), label->heightForWidth(label->width()));
            if (widget->width() < needed.width() || widget->height() < needed.height())
                problems << QString("%1 is %2x%3, needs %4x%5")
                                .arg(what)
                                .arg(widget->width())
                                .arg(widget->height())
                                .arg(needed.width())
                                .arg(needed.height());
        }
        EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
        const QString shots = qEnvironmentVariable("FORMSMITH_SHOT_DIR");
        if (!shots.isEmpty()) {
            QTest::qWait(400);
            // After a 400 ms wait for the frame to settle, the whole screen is captured into a
            // file named by the dialog's object name and point size, using the import tool.
            const QString file = QString("%1/%2-%3.png").arg(shots, dialog.objectName()).arg(pointSize);
            EXPECT_EQ(QProcess::execute("import", {"-window", "root", file}), 0);
        }
    }
    QApplication::setFont(oldFont);
}

// Each family built as a ParameterDialog gives two parameters, one at the desktop font and one at
// 24 points.
std::vector<std::tuple<DialogFamily, int>> dialogLooks() {
    std::vector<std::tuple<DialogFamily, int>> looks;
    for (const DialogRow& row : dialogRows()) {
        if (row.via != DialogVia::ParameterDialog) continue;
        looks.emplace_back(row.family, 0);
        looks.emplace_back(row.family, 24);
    }
    return looks;
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, ParameterDialogLook, ::testing::ValuesIn(dialogLooks()),
                         [](const ::testing::TestParamInfo<std::tuple<DialogFamily, int>>& look) {
                             // Test names join the dialog's object name and the point size, for
                             // example X_0 and X_24 for a dialog whose object name is X.
                             return std::string(dialogRow(std::get<0>(look.param)).objectName) + "_" +
                                    std::to_string(std::get<1>(look.param));
                         });

TEST(DialogFamilies, GoToIfTabsFromItsButtonsToItsFields) {
    ParameterDialog dialog(dialogRow(DialogFamily::GoToIf), nullptr);
    QStringList order;
    QWidget* widget = dialog.findChild<QPushButton*>("OkButton");
    // The walk starts at Ok and follows the focus chain for up to seven widgets. It skips
    // unfocusable widgets and the line edits inside combo boxes, so each field appears once.
    for (int i = 0; i < 7 && widget != nullptr; ++i) {
        order << widget->objectName();
        widget = widget->nextInFocusChain();
        while (widget != nullptr && (widget->focusPolicy() == Qt::NoFocus || qobject_cast<QComboBox*>(widget->parentWidget())))
            widget = widget->nextInFocusChain();
    }
    EXPECT_EQ(order, (QStringList{"OkButton", "CancelButton", "ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4",
                                  "ComboBox5"}));
}

TEST(DialogFamilies, EveryFamilyHasOneRowAndEveryDialogItsFields) {
    std::set<int> families;
    for (const DialogRow& row : dialogRows()) {
        SCOPED_TRACE(static_cast<int>(row.family));
        // A second row for a family fails here, and dialogRow must return this very row, not a
        // copy or another row.
        EXPECT_TRUE(families.insert(static_cast<int>(row.family)).second) << "one row per family";
        EXPECT_EQ(&dialogRow(row.family), &row);
        const bool dialog = row.via == DialogVia::ParameterDialog;
        // Only ParameterDialog rows have an object name and fields. requiredField must be below
        // the field count.
        EXPECT_EQ(row.objectName != nullptr, dialog);
        EXPECT_EQ(row.fieldCount > 0, dialog);
        EXPECT_LT(row.requiredField, row.fieldCount);
        std::set<std::string> names;
        for (int i = 0; i < row.fieldCount; ++i) {
            const FieldSpec& field = row.fields[static_cast<std::size_t>(i)];
            EXPECT_TRUE(names.insert(field.objectName).second);
            // A field has a choice list exactly when it is a Choice field.
            EXPECT_EQ(field.kind == FieldKind::Choice, field.list != ChoiceList::None);
        }
    }
    // The number of distinct families seen must equal PublicKeyFile's value plus one.
    EXPECT_EQ(families.size(), static_cast<std::size_t>(DialogFamily::PublicKeyFile) + 1);
    // Each command's parameter count is what its dialog gives.
    for (const CommandRow& command : commandTable()) {
        const DialogRow& row = dialogRow(command.dialog);
        if (row.via == DialogVia::ParameterDialog) {
            // Each command's parameter count must equal the number of fields its dialog gives.
            EXPECT_EQ(row.fieldCount, command.parameterCount()) << command.name;
        }
    }
}


TEST(ParameterDialogValues, TextEqualToAnEntryIsThatEntryOtherTextIsQuoted) {
    // One dialog is reused for every case. preset resets both fields before each run.
    ParameterDialog dialog(dialogRow(DialogFamily::VariableValue), nullptr);
    dialog.setCommandName("Assign");
    struct Case {
        const char* typed;
        bool enter;  // Enter in the field instead of a click on Ok
        QString parameter;
    };
    // v05 matches an entry, so it is taken bare whether the field is left by Ok or by Enter. v5
    // and 12 match none and are quoted, and an empty field gives "".
    const Case cases[] = {
        {"v05", true, "v05"},
        {"v05", false, "v05"},
        {"v5", false, "\"v5\""},
        {"12", true, "\"12\""},
        {"", false, "\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.enter ? " Enter" : " Ok"));
        dialog.preset({"v00", ""});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QComboBox* value = dialog.findChild<QComboBox*>("ComboBox2");
        ASSERT_NE(value, nullptr);
        // The value field takes focus first, so leaving it with the Ok click, or pressing Enter in
        // it, triggers the match against the entries.
        value->setFocus();
        QTest::keyClicks(value->lineEdit(), c.typed);
        if (c.enter) {
            QTest::keyClick(value->lineEdit(), Qt::Key_Return);
        } else {
            QTest::mouseClick(dialog.findChild<QPushButton*>("OkButton"), Qt::LeftButton);
        }
        // Enter must accept the dialog just as Ok does: hidden, with the Accepted result.
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.parameters(), (QStringList{"v00", c.parameter}));
    }
}

}  // namespace
}  // namespace formsmith::test
