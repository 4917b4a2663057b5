// The form and component edits in the document: each rule written once,
// whichever window calls it. Each case names what the merchant did, the
// state it leaves and its undo step, or that it made none.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QUndoStack>

#include <functional>
#include <ostream>

#include "apps/designer/document/component_edits.h"
#include "apps/designer/document/design_document.h"
#include "apps/designer/document/design_model.h"
#include "apps/designer/document/form_edits.h"
#include "formkit/form_size.h"
#include "formkit/platform_qt.h"
#include "formkit/text_controls.h"
#include "tests/support/gui/qstring_printing.h"

namespace formsmith {
namespace {

// The screen area the cases pretend the form may cover.
const QRect kScreen(0, 0, 1600, 1000);

// One row of the form edit table. `pages` decides whether the model gets a page before the edit.
// `edit` returns the message the edit reports, and `holds` checks the resulting form settings.
// `undoText` is the expected top undo text, or nullptr when the edit must leave no step. `message`
// is the expected report, empty unless given.
struct FormEditCase {
    const char* what;
    bool pages;  // the project has a page (the tabs then have a width)
    // Edits that report nothing return QString(), so every case is still checked against its
    // message, which is empty by default.
    std::function<QString(FormEdits&)> edit;
    std::function<bool(const FormSettings&)> holds;
    // This also decides whether the document must end up modified, and whether the case is undone
    // and compared.
    const char* undoText;  // nullptr: no step
    const char* message = "";
};

// gtest prints a parameter on failure through this, so a failing case shows its `what` text
// instead of the struct's bytes.
void PrintTo(const FormEditCase& c, std::ostream* os) { *os << c.what; }

// Cases with an undo text must change the form, make exactly one step, and undo back to the
// starting form. Cases with nullptr must leave no step and no modified mark.
const FormEditCase kFormEditCases[] = {
    {"caption", false,
     [](FormEdits& e) {
         e.setCaption("Order tea");
         return QString();
     },
     [](const FormSettings& f) { return f.caption == "Order tea" && f.hasCaption; }, "Set Form Caption"},
    {"the same caption again still counts", false,
     [](FormEdits& e) {
         // The starting caption is "Your Caption Here", as the next case but two shows, so setting
         // it again still makes a step. This is unlike a resize to the size the form already has.
         e.setCaption("Your Caption Here");
         return QString();
     },
     [](const FormSettings& f) { return f.caption == "Your Caption Here"; }, "Set Form Caption"},
    {"startup script", false,
     [](FormEdits& e) {
         e.setScript(FormKey::StartEvent, "begin");
         return QString();
     },
     [](const FormSettings& f) { return f.startEvent == "begin"; }, "Set Startup Script"},
    {"exit script, a name not yet written", false,
     [](FormEdits& e) {
         e.setScript(FormKey::ExitEvent, "Later");
         return QString();
     },
     [](const FormSettings& f) { return f.exitEvent == "Later"; }, "Set Exit Script"},
    {"page change script", false,
     [](FormEdits& e) {
         e.setScript(FormKey::PageEvent, "Flip");
         return QString();
     },
     [](const FormSettings& f) { return f.pageEvent == "Flip"; }, "Set Page Change Script"},
    {"a key that is no script", false,
     [](FormEdits& e) {
         // A key that is not one of the three script keys is ignored: there is no step and the
         // caption stays as it was.
         e.setScript(FormKey::Caption, "Flip");
         return QString();
     },
     [](const FormSettings& f) { return f.caption == "Your Caption Here"; }, nullptr},
    {"decimal comma", false,
     [](FormEdits& e) {
         e.setDecimal(1);
         return QString();
     },
     [](const FormSettings& f) { return f.decimal == 1; }, "Set Decimal Separator"},
    {"the separator it has", false,
     [](FormEdits& e) {
         // `decimal` is optional and may be unset in a new project, so value_or(0) counts an unset
         // separator as 0. Setting 0 again makes no step.
         e.setDecimal(0);
         return QString();
     },
     [](const FormSettings& f) { return f.decimal.value_or(0) == 0; }, nullptr},
    {"no such separator", false,
     [](FormEdits& e) {
         // Only 0 and 1 are taken as separators here. 2 leaves the value untouched and makes no
         // step.
         e.setDecimal(2);
         return QString();
     },
     [](const FormSettings& f) { return f.decimal.value_or(0) == 0; }, nullptr},
    {"tab width without pages", false, [](FormEdits& e) { return e.setTabWidth("24"); },
     [](const FormSettings& f) { return f.tabWidth == 0; }, nullptr, "Project does not contain any pages"},
    {"tab width", true, [](FormEdits& e) { return e.setTabWidth("24"); },
     [](const FormSettings& f) { return f.tabWidth == 24; }, "Set Tab Width"},
    {"tab width in hexadecimal", true, [](FormEdits& e) { return e.setTabWidth("$20"); },
     [](const FormSettings& f) { return f.tabWidth == 32; }, "Set Tab Width"},
    {"tab width not a number", true, [](FormEdits& e) { return e.setTabWidth("wide"); },
     [](const FormSettings& f) { return f.tabWidth == 0; }, nullptr, "'wide' is not a valid integer value"},
    {"tab width negative", true, [](FormEdits& e) { return e.setTabWidth("-8"); },
     [](const FormSettings& f) { return f.tabWidth == 0; }, nullptr, "Tab width out of range: it must be 0 or more"},
    {"resize", false,
     [](FormEdits& e) {
         // Both sizes lie inside kScreen, so they are stored as given.
         e.resize(500, 400, kScreen);
         return QString();
     },
     [](const FormSettings& f) { return f.width == 500 && f.height == 400; }, "Resize Form"},
    {"resize past the screen", false,
     [](FormEdits& e) {
         // Each side is cut to kScreen: 5000 becomes 1600 wide and 1000 high. The step is still
         // called "Resize Form".
         e.resize(5000, 5000, kScreen);
         return QString();
     },
     [](const FormSettings& f) { return f.width == 1600 && f.height == 1000; }, "Resize Form"},
    {"resize below the smallest form", false,
     [](FormEdits& e) {
         // Too small or negative sizes are raised to kMinFormWidth and kMinFormHeight, rather than
         // refused.
         e.resize(10, -10, kScreen);
         return QString();
     },
     [](const FormSettings& f) { return f.width == kMinFormWidth && f.height == kMinFormHeight; }, "Resize Form"},
    {"resize to the size it has", false,
     [](FormEdits& e) {
         // This is the size the test body gives the form before the edit, so nothing changes and
         // no step is made.
         e.resize(kNewFormWidth, kNewFormHeight, kScreen);
         return QString();
     },
     [](const FormSettings& f) { return f.width == kNewFormWidth; }, nullptr},
    {"typed width", false,
     [](FormEdits& e) {
         // A typed width changes only the width, with the same undo text as a drag resize. The
         // height keeps kNewFormHeight.
         e.setSizeField(FormKey::Width, "640", kScreen);
         return QString();
     },
     [](const FormSettings& f) { return f.width == 640 && f.height == kNewFormHeight; }, "Resize Form"},
    {"typed height past the screen", false,
     [](FormEdits& e) {
         // The typed value goes through the same screen limit: 99999 ends as 1000.
         e.setSizeField(FormKey::Height, "99999", kScreen);
         return QString();
     },
     [](const FormSettings& f) { return f.width == kNewFormWidth && f.height == 1000; }, "Resize Form"},
    {"typed width not a number", false,
     [](FormEdits& e) {
         // Text that is not a number is dropped without a message (the lambda returns QString())
         // and without a step.
         e.setSizeField(FormKey::Width, "wide", kScreen);
         return QString();
     },
     [](const FormSettings& f) { return f.width == kNewFormWidth; }, nullptr},
    {"typed width negative", false,
     [](FormEdits& e) {
         // A typed negative width is refused, leaving the width and the stack as they were. This
         // differs from resize(10, -10), which raises the size to the minimum.
         e.setSizeField(FormKey::Width, "-1", kScreen);
         return QString();
     },
     [](const FormSettings& f) { return f.width == kNewFormWidth; }, nullptr},
};

class FormEditRules : public ::testing::TestWithParam<FormEditCase> {};

// Each case gets its own new document, so no step or modified mark carries over from another case.
TEST_P(FormEditRules, OneRuleForEveryPath) {
    const FormEditCase& c = GetParam();
    ProjectModel model = newProjectModel();
    // The size and its has-flags are set explicitly, so the same-size and typed cases have a known
    // starting form to compare against.
    model.form.width = kNewFormWidth;
    model.form.height = kNewFormHeight;
    model.form.hasWidth = model.form.hasHeight = true;
    // Only cases marked `pages` get a page. Without one, a tab width edit is refused with "Project
    // does not contain any pages".
    if (c.pages) model.pages = {"One"};
    DesignDocument document;
    document.reset(model);
    // FormEdits works on the document it is given, so every check below reads the document rather
    // than the edits object.
    FormEdits edits(&document);
    const QString message = c.edit(edits);
    EXPECT_EQ(message, QString::fromLatin1(c.message));
    // On failure the whole project text is printed, to show what the edit actually wrote.
    EXPECT_TRUE(c.holds(document.model().form)) << document.projectText();
    EXPECT_EQ(document.undoStack()->count(), c.undoText ? 1 : 0);
    // A document counts as modified exactly when the edit pushed its one step.
    EXPECT_EQ(document.isModified(), c.undoText != nullptr);
    if (c.undoText) {
        EXPECT_EQ(document.undoStack()->undoText(), c.undoText);
        // Undoing the single step must give back the whole form settings as they were before the
        // edit, not just the field that was edited.
        document.undo();
        EXPECT_EQ(document.model().form, model.form);
    }
}

INSTANTIATE_TEST_SUITE_P(Document, FormEditRules, ::testing::ValuesIn(kFormEditCases));

// --- the component edits ------------------------------------------------------

// A button at 40,40 of 75 x 25 in a container of 400 x 300.
const QSize kContainer(400, 300);

// One row of the component edit table. `edit` gets the component's index and has no message to
// return. The rename cases check the returned text inside their own lambda.
struct ComponentEditCase {
    const char* what;
    std::function<void(ComponentEdits&, int index)> edit;
    std::function<bool(const ComponentRecord&)> holds;
    const char* undoText;  // nullptr: no step
};

void PrintTo(const ComponentEditCase& c, std::ostream* os) { *os << c.what; }

const ComponentEditCase kComponentEditCases[] = {
    {"move",
     [](ComponentEdits& e, int i) {
         // Without the grid the position is stored as given, and the size is untouched.
         e.move(i, {48, 16}, kContainer, false);
     },
     [](const ComponentRecord& r) { return r.left == 48 && r.top == 16 && r.width == 75; }, "Move Button1"},
    {"move past the right and over the top edge",
     [](ComponentEdits& e, int i) {
         // Left is cut to one less than the container width (400 - 1 = 399) and top is raised to
         // 0. The button may therefore still start inside the container while reaching past its
         // edge.
         e.move(i, {5000, -3}, kContainer, false);
     },
     [](const ComponentRecord& r) { return r.left == 399 && r.top == 0; }, "Move Button1"},
    {"move past the corner onto the grid",
     [](ComponentEdits& e, int i) {
         // With the grid on, 392 and 296 are the clamped 399 and 299 brought down to multiples of
         // 8.
         e.move(i, {5000, 5000}, kContainer, true);
     },
     [](const ComponentRecord& r) { return r.left == 392 && r.top == 296; }, "Move Button1"},
    {"move to where it is",
     [](ComponentEdits& e, int i) {
         // Moving a component to where it already is makes no step.
         e.move(i, {40, 40}, kContainer, false);
     },
     [](const ComponentRecord& r) { return r.left == 40 && r.top == 40; }, nullptr},
    {"resize",
     [](ComponentEdits& e, int i) {
         // The rectangle is left, top, width, height. Only the size is checked here.
         e.resize(i, {40, 40, 90, 30});
     },
     [](const ComponentRecord& r) { return r.width == 90 && r.height == 30; }, "Resize Button1"},
    {"resize below nothing",
     [](ComponentEdits& e, int i) {
         // Negative sizes become 0. Components have no minimum size, unlike the form.
         e.resize(i, {40, 40, -5, -1});
     },
     [](const ComponentRecord& r) { return r.width == 0 && r.height == 0; }, "Resize Button1"},
    {"resize to the size it has",
     [](ComponentEdits& e, int i) {
         // A resize to the size the component already has makes no step.
         e.resize(i, {40, 40, 75, 25});
     },
     [](const ComponentRecord& r) { return r.width == 75; }, nullptr},
    {"typed left past the edge",
     [](ComponentEdits& e, int i) { e.setBoundsField(i, ComponentKey::Left, "900", kContainer); },
     [](const ComponentRecord& r) { return r.left == 399 && r.top == 40; }, "Move Button1"},
    {"typed top before the edge",
     [](ComponentEdits& e, int i) { e.setBoundsField(i, ComponentKey::Top, "-9", kContainer); },
     [](const ComponentRecord& r) { return r.left == 40 && r.top == 0; }, "Move Button1"},
    {"typed width", [](ComponentEdits& e, int i) { e.setBoundsField(i, ComponentKey::Width, "$40", kContainer); },
     [](const ComponentRecord& r) { return r.width == 64; }, "Resize Button1"},
    {"typed height negative",
     [](ComponentEdits& e, int i) { e.setBoundsField(i, ComponentKey::Height, "-4", kContainer); },
     [](const ComponentRecord& r) { return r.height == 0; }, "Resize Button1"},
    {"typed left not a number",
     [](ComponentEdits& e, int i) { e.setBoundsField(i, ComponentKey::Left, "left", kContainer); },
     [](const ComponentRecord& r) { return r.left == 40; }, nullptr},
    {"a key that is no bound",
     [](ComponentEdits& e, int i) { e.setBoundsField(i, ComponentKey::Caption, "9", kContainer); },
     [](const ComponentRecord& r) { return r.caption == "Button1"; }, nullptr},
    {"caption of a button never resizes it",
     [](ComponentEdits& e, int i) { e.setCaption(i, "A much longer caption than fits"); },
     [](const ComponentRecord& r) { return r.caption == "A much longer caption than fits" && r.width == 75; },
     "Set Caption of Button1"},
    {"rename", [](ComponentEdits& e, int i) { EXPECT_EQ(e.rename(i, "Send"), QString()); },
     [](const ComponentRecord& r) { return r.name == "Send"; }, "Rename Button1"},
    {"a refused name",
     [](ComponentEdits& e, int i) { EXPECT_EQ(e.rename(i, "Send it"), "Only letters and numbers allowed in names."); },
     [](const ComponentRecord& r) { return r.name == "Button1"; }, nullptr},
};

class ComponentEditRules : public ::testing::TestWithParam<ComponentEditCase> {};

TEST_P(ComponentEditRules, OneRuleForEveryPath) {
    const ComponentEditCase& c = GetParam();
    ProjectModel model = newProjectModel();
    // The kind's design defaults are taken first, then the bounds are set to the 40,40 and 75 x 25
    // that the cases' numbers assume.
    ComponentRecord button = designDefaults(ComponentKind::Button);
    button.name = "Button1";
    button.caption = "Button1";
    button.left = button.top = 40;
    button.width = 75;
    button.height = 25;
    // The button follows what newProjectModel already holds, so it is addressed as index 1. Index
    // 0 is the form, as the stale-answer test below shows.
    model.components.push_back(button);
    DesignDocument document;
    document.reset(model);
    ComponentEdits edits(&document);
    c.edit(edits, 1);
    EXPECT_TRUE(c.holds(document.component(1))) << document.projectText();
    EXPECT_EQ(document.undoStack()->count(), c.undoText ? 1 : 0);
    if (c.undoText) {
        EXPECT_EQ(document.undoStack()->undoText(), c.undoText);
        document.undo();
        // Undo must restore the whole record, so a step may not leave side changes behind.
        EXPECT_EQ(document.component(1), button);
    }
}

INSTANTIATE_TEST_SUITE_P(Document, ComponentEditRules, ::testing::ValuesIn(kComponentEditCases));

// A label's caption sets its width to what the text needs in the label's
// own face, height and weight, not in the font of the window around it.
TEST(ComponentEdits, ALabelCaptionIsMeasuredInTheLabelsOwnFont) {
    ProjectModel model = newProjectModel();
    ComponentRecord label = designDefaults(ComponentKind::Label);
    label.name = "Label1";
    // Bold is set so the label's own font can differ from the window's font. The assertion below
    // also requires the two widths to differ.
    label.height = 40;  // the text follows the height
    label.bold = true;
    model.components.push_back(label);
    DesignDocument document;
    document.reset(model);
    const QString caption = QStringLiteral("Total due, with tax:");
    // `shown` is a reference into the document and is read only before setCaption changes the
    // component.
    const ComponentRecord& shown = document.component(1);
    // This measures the caption with the label's own font name and font height, bold to match
    // label.bold, the way the edit is expected to size it.
    const int own =
        FormLabel::captionSize(
            qtplatform::fontFromHeight(QString::fromStdString(shown.fontName), shown.fontHeight, true), caption)
            .width();
    const int windowFont = FormLabel::captionSize(QApplication::font(), caption).width();
    // If both fonts measured the same, the test could not tell which one setCaption used.
    ASSERT_NE(own, windowFont) << "the case must tell the two fonts apart";
    ComponentEdits(&document).setCaption(1, caption);
    // The width becomes the text width in the label's own font, while the height stays as it was.
    EXPECT_EQ(document.component(1).width, own);
    EXPECT_EQ(document.component(1).height, 40);
}

// --- modified apart from undo ---------------------------------------------------

TEST(DesignDocument, ACommandThatChangesNothingMarksTheProjectWithoutAStep) {
    DesignDocument document;
    document.reset(newProjectModel());
    QSignalSpy modified(&document, &DesignDocument::modifiedChanged);
    // Marking twice emits modifiedChanged only once, and pushes no empty step onto the undo stack.
    document.markModified();
    document.markModified();
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(document.undoStack()->count(), 0);
    EXPECT_FALSE(document.undoStack()->canUndo()) << "no step that would undo nothing";
    ASSERT_EQ(modified.count(), 1);
    EXPECT_TRUE(modified.at(0).at(0).toBool());

    // A real change and its undo leave the mark.
    FormEdits(&document).setCaption("Tea");
    // The mark set apart from the stack survives a change and its undo, and emits nothing more.
    document.undo();
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(modified.count(), 1);

    // Saving clears it, and so does a new project.
    document.markSaved();
    EXPECT_FALSE(document.isModified());
    ASSERT_EQ(modified.count(), 2);
    EXPECT_FALSE(modified.at(1).at(0).toBool());
    // This marks the document again (count 3), and the reset then clears the mark (count 4).
    document.markModified();
    document.reset(newProjectModel());
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(modified.count(), 4);

    // What Open had to change marks the project, with nothing to undo.
    document.open(newProjectModel(), true);
    EXPECT_TRUE(document.isModified());
    EXPECT_FALSE(document.undoStack()->canUndo());
}

// A dialog's answer belongs to the project and entry it was asked for.
TEST(DesignDocument, AnAnswerIsStaleOnceItsProjectOrEntryIsGone) {
    // The form is entry 0, the label is 1 and the edit is 2.
    ProjectModel model = newProjectModel();
    for (const ComponentKind kind : {ComponentKind::Label, ComponentKind::Edit}) {
        ComponentRecord record = designDefaults(kind);
        record.name = kind == ComponentKind::Label ? "Label1" : "Edit1";
        model.components.push_back(record);
    }
    // `index` is the entry asked about, `meanwhile` is what happens while the dialog is open, and
    // `still` says whether the answer may still be applied.
    const struct {
        const char* what;
        int index;
        std::function<void(DesignDocument&)> meanwhile;
        bool still;
    } cases[] = {
        {"nothing happened", 2, [](DesignDocument&) {}, true},
        {"an edit elsewhere", 2, [](DesignDocument& d) { FormEdits(&d).setCaption("Tea"); }, true},
        {"the form, another project opened", 0, [&](DesignDocument& d) { d.open(model, false); }, false},
        {"the entry, another project opened", 2, [&](DesignDocument& d) { d.open(model, false); }, false},
        {"the entry deleted", 2, [](DesignDocument& d) { d.deleteComponent(2); }, false},
        {"another kind now at its place", 1, [](DesignDocument& d) { d.deleteComponent(1); }, false},
    };
    // Each case starts from its own document loaded from the same model. SCOPED_TRACE names the
    // case in any failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DesignDocument document;
        document.reset(model);
        // The token is taken before the change, as a dialog would take it when it opens.
        const DesignDocument::Asked asked = document.asked(c.index);
        c.meanwhile(document);
        // Deleting entry 1 moves the Edit into its place. The answer for index 1 then counts as
        // stale, because the same index alone is not enough.
        EXPECT_EQ(document.stillAsked(asked), c.still);
    }
}

}  // namespace
}  // namespace formsmith
