// The form builder: one model built for the runtime and for the design
// surface gives the same controls, with the design-time differences only.
#include <QApplication>
#include <QCheckBox>
#include <QWidget>

#include <gtest/gtest.h>

#include "apps/designer/document/design_model.h"
#include "core/project/project_reader.h"
#include "formkit/form_builder.h"
#include "formkit/list_controls.h"
#include "formkit/page_control.h"
#include "formkit/spin_edit.h"
#include "formkit/text_controls.h"

namespace formsmith {
namespace {

// Joins the lines with a CRLF after each one and reads them in designer mode. A failed read is
// only a non-fatal EXPECT, so the model is still returned and the caller's later asserts show what
// went wrong.
ProjectModel readModel(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text.append(line).append("\r\n");
    const ReadResult read = readProjectText(text, ReadOptions{ReaderMode::Designer});
    EXPECT_TRUE(read.ok()) << read.error;
    return read.model;
}

// Parameterised by build mode, so each TEST_P here runs once for the runtime and once for the
// design surface. The page control is a Qt child of window, so the window deletes it. window is
// declared first, so it already exists when pages is initialised.
class FormBuilder : public ::testing::TestWithParam<BuildMode> {
protected:
    QWidget window;
    PageControl* pages = new PageControl(&window);
};

// The page numbers pick the parent: "page=1" puts Send on the second page, "page=0" puts Items on
// the first, and "page=-1" puts Agree straight on the window. The form line adds no control, so
// four control lines give three controls, kept in component order.
TEST_P(FormBuilder, BuildsPagesAndOneControlPerComponentOnItsPage) {
    const ProjectModel model =
        readModel({"control=form", "page=First",       "page=Second", "control=button", "page=1",
                   "name=Send",    "caption=Send it",  "left=8",      "top=16",         "width=80",
                   "height=24",    "control=listbox",  "page=0",      "name=Items",     "line=a",
                   "line=b",       "control=checkbox", "page=-1",     "name=Agree",     "checked=true"});
    // buildForm fills the page control it is given and returns the page widgets and the built
    // controls.
    const BuiltForm built = buildForm(model, &window, pages, GetParam());
    ASSERT_EQ(built.pages.size(), 2u);
    EXPECT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("First"));
    EXPECT_FALSE(pages->isHidden());
    ASSERT_EQ(built.controls.size(), 3u);
    EXPECT_EQ(built.controls[0]->parentWidget(), built.pages[1]);
    EXPECT_EQ(built.controls[1]->parentWidget(), built.pages[0]);
    EXPECT_EQ(built.controls[2]->parentWidget(), &window);
    // left=8, top=16, width=80 and height=24 become exactly this geometry in both modes.
    EXPECT_EQ(built.controls[0]->geometry(), QRect(8, 16, 80, 24));
    EXPECT_EQ(built.controls[0]->objectName(), QStringLiteral("Send"));
    EXPECT_EQ(qobject_cast<QAbstractButton*>(built.controls[0])->text(), QStringLiteral("Send it"));
    // Each "line=" entry becomes one list item, in the order read.
    EXPECT_EQ(qobject_cast<FormListBox*>(built.controls[1])->items(), (QStringList{"a", "b"}));
    EXPECT_TRUE(qobject_cast<QCheckBox*>(built.controls[2])->isChecked());
}

// Runs every FormBuilder TEST_P once with BuildMode::Runtime and once with BuildMode::Design.
INSTANTIATE_TEST_SUITE_P(Modes, FormBuilder, ::testing::Values(BuildMode::Runtime, BuildMode::Design));

// One model is built into two separate windows, so each control can be compared between the two
// modes index by index.
TEST(FormBuilderModes, DesignTimeControlsDifferOnlyWhereTheMerchantNeedsIt) {
    const ProjectModel model =
        readModel({"control=form", "control=label", "page=-1", "width=30", "height=20", "caption=A much longer caption",
                   "align=right", "control=edit", "page=-1", "text=typed", "control=memo", "page=-1", "line=x",
                   "control=listbox", "page=-1", "width=0", "height=0"});
    QWidget runtimeWindow;
    QWidget designWindow;
    // Each build gets its own page control on its own window. This model has no pages, so all four
    // controls sit on the window.
    const BuiltForm runtime = buildForm(model, &runtimeWindow, new PageControl(&runtimeWindow), BuildMode::Runtime);
    const BuiltForm design = buildForm(model, &designWindow, new PageControl(&designWindow), BuildMode::Design);
    // Four controls: label, edit, memo and listbox. The form line adds none.
    ASSERT_EQ(design.controls.size(), 4u);

    // The runtime label sizes itself to its caption; the design label keeps
    // the size the merchant gave it.
    EXPECT_TRUE(qobject_cast<FormLabel*>(runtime.controls[0]));
    auto* label = qobject_cast<FormLabel*>(design.controls[0]);
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->autoSize());
    EXPECT_TRUE(qobject_cast<FormLabel*>(runtime.controls[0])->autoSize());
    EXPECT_EQ(label->size(), QSize(30, 20));
    // The caption is too long for 30 by 20, so an auto-sized runtime label cannot keep the size
    // read from the model.
    EXPECT_NE(runtime.controls[0]->size(), QSize(30, 20));
    EXPECT_EQ(label->text(), QStringLiteral("A much longer caption"));
    EXPECT_TRUE(label->alignment() & Qt::AlignRight);
    // StrongFocus means the design label takes focus both by tab and by click.
    EXPECT_EQ(label->focusPolicy(), Qt::StrongFocus);

    // Only the design build makes edits and memos read-only. The text and lines read from the
    // model still show there.
    EXPECT_FALSE(qobject_cast<FormEdit*>(runtime.controls[1])->isReadOnly());
    EXPECT_TRUE(qobject_cast<FormEdit*>(design.controls[1])->isReadOnly());
    EXPECT_EQ(qobject_cast<FormEdit*>(design.controls[1])->text(), QStringLiteral("typed"));
    EXPECT_FALSE(qobject_cast<FormMemo*>(runtime.controls[2])->isReadOnly());
    EXPECT_TRUE(qobject_cast<FormMemo*>(design.controls[2])->isReadOnly());
    EXPECT_EQ(qobject_cast<FormMemo*>(design.controls[2])->lines(), QStringList{"x"});
    // A list of size 0 is hidden storage for the customer; the merchant still sees it.
    EXPECT_TRUE(runtime.controls[3]->isHidden());
    EXPECT_FALSE(design.controls[3]->isHidden());
}

// A sync with a record that already matches its control must emit no change and leave the control
// as it is.
TEST(FormBuilderModes, SyncingARecordTwiceChangesNothingMore) {
    QWidget window;
    ComponentRecord spin = designDefaults(ComponentKind::SpinEdit);
    // Read as value 50, then limits 0 to 10 set afterwards: the value stays 50.
    spin.value = 50;
    spin.minValue = 0;
    spin.maxValue = 10;
    QWidget* control = buildControl(spin, &window, BuildMode::Design);
    auto* edit = qobject_cast<FormSpinEdit*>(control);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), QStringLiteral("50"));
    EXPECT_EQ(edit->maximum(), 10);
    int changes = 0;
    // Counts each changed signal during the sync. Zero means the sync wrote nothing the control
    // did not already hold.
    QObject::connect(edit, &FormSpinEdit::changed, [&] { ++changes; });
    syncDesignControl(control, spin);
    EXPECT_EQ(changes, 0);

    ComponentRecord group = designDefaults(ComponentKind::RadioGroup);
    // Built from the defaults, then edited and synced twice. Three expected items, not six, show
    // that the second sync does not append the list again.
    QWidget* radio = buildControl(group, &window, BuildMode::Design);
    group.lines = {"Red", "Green", "Blue"};
    group.itemIndex = 2;
    group.columns = 3;
    syncDesignControl(radio, group);
    syncDesignControl(radio, group);
    auto* groupBox = qobject_cast<FormRadioGroup*>(radio);
    EXPECT_EQ(groupBox->items(), (QStringList{"Red", "Green", "Blue"}));
    EXPECT_EQ(groupBox->itemIndex(), 2);
    EXPECT_EQ(groupBox->columns(), 3);
}

// The designer changes a record and syncs its control again: every change
// shows, also the ones that take something away.
TEST(FormBuilderModes, SyncingAnEditedRecordShowsEveryChange) {
    QWidget window;
    ComponentRecord label = designDefaults(ComponentKind::Label);
    label.bold = true;
    label.color = 0x0000FF;  // red
    label.fontName = "Courier New";
    // A negative font height is read as a pixel size: -15 gives pixelSize 15.
    label.fontHeight = -15;
    auto* shown = qobject_cast<FormLabel*>(buildControl(label, &window, BuildMode::Design));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->font().bold());
    EXPECT_EQ(shown->font().pixelSize(), 15);
    EXPECT_EQ(shown->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    label.bold = false;
    // kWindowTextColor returns the label to the application palette's window-text colour rather
    // than keeping the red set before.
    label.color = kWindowTextColor;
    label.fontName = "MS Sans Serif";
    label.caption = "Total";
    syncDesignControl(shown, label);
    EXPECT_FALSE(shown->font().bold());
    EXPECT_EQ(shown->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(shown->palette().color(QPalette::WindowText), QApplication::palette(shown).color(QPalette::WindowText));
    EXPECT_EQ(shown->caption(), QStringLiteral("Total"));
    // The caption changed, but the design label is not resized to fit it.
    EXPECT_EQ(shown->size(), QSize(label.width, label.height)) << "the design label keeps its size";

    ComponentRecord combo = designDefaults(ComponentKind::ComboBox);
    combo.lines = {"Small", "Large"};
    combo.itemIndex = 0;
    auto* list = qobject_cast<FormComboBox*>(buildControl(combo, &window, BuildMode::Design));
    ASSERT_TRUE(list);
    combo.lines = {"Medium"};
    // The list shrinks from two items to one while itemIndex 0 stays valid. The sync has to remove
    // "Small" and "Large", not only add "Medium".
    syncDesignControl(list, combo);
    EXPECT_EQ(list->items(), QStringList{"Medium"}) << "items are replaced, not added";
    EXPECT_EQ(list->itemIndex(), 0);

    // An edit the merchant made read-only or not stays read-only on the surface.
    ComponentRecord edit = designDefaults(ComponentKind::Edit);
    edit.readOnly = false;
    QWidget* editControl = buildControl(edit, &window, BuildMode::Design);
    edit.readOnly = true;
    syncDesignControl(editControl, edit);
    // The record goes false, then true, then false again. After each sync the design edit is
    // read-only, whatever the record says.
    edit.readOnly = false;
    syncDesignControl(editControl, edit);
    EXPECT_TRUE(qobject_cast<FormEdit*>(editControl)->isReadOnly());
}

}  // namespace
}  // namespace formsmith
