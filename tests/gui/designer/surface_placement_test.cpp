// Placing components on the design surface: snapping, the mouse buttons,
// Shift, generated names, the 256 limit, the status line, and what selects
// a component and what does not.
#include <QLineEdit>
#include <QSignalSpy>

#include <QRadioButton>

#include "formkit/form_builder.h"
#include "formkit/list_controls.h"
#include "formkit/page_control.h"
#include "formkit/text_controls.h"
#include "tests/gui/designer/surface_test_support.h"

namespace formsmith {
namespace {

using SurfacePlacement = SurfaceTest;

// Each case places one more button, so the new entry's 1-based index is the running count. The
// expected points fit an 8-pixel grid where a half-way coordinate goes to the even multiple: 13,21
// gives 16,24; 4 gives 0 but 12 gives 16; 3,5 gives 0,8; 20 gives 16 and 300 gives 304. With
// snapping off the click point is kept as it is.
TEST_F(SurfacePlacement, ClicksSnapToTheGridUnlessSnappingIsOff) {
    const struct {
        QPoint click;
        bool snap;
        QPoint placed;
    } cases[] = {{{13, 21}, true, {16, 24}},
                 {{13, 21}, false, {13, 21}},
                 {{4, 12}, true, {0, 16}},
                 {{3, 5}, true, {0, 8}},
                 {{20, 300}, true, {16, 304}}};
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.click.x() << "," << c.click.y() << " snap " << c.snap);
        window->setSnapToGrid(c.snap);
        place(ComponentKind::Button, c.click);
        ++index;
        ASSERT_EQ(count(), static_cast<std::size_t>(index));
        // The model's record and the widget on the surface must both carry the snapped point.
        EXPECT_EQ(entry(index).left, c.placed.x());
        EXPECT_EQ(entry(index).top, c.placed.y());
        EXPECT_EQ(window->control(index)->pos(), c.placed);
    }
}

// Each kind is placed into a freshly opened project, so its name always ends in 1. The cases show
// the generated name capitalises only the first letter of the kind's word, as in Checkbox1 and
// Spinedit1.
TEST_F(SurfacePlacement, EveryKindGetsItsCreationSettingsAndIsSelected) {
    const struct {
        ComponentKind kind;
        const char* name;
        QSize size;
    } cases[] = {
        {ComponentKind::Label, "Label1", {41, 16}},        {ComponentKind::Edit, "Edit1", {121, 25}},
        {ComponentKind::Memo, "Memo1", {185, 89}},         {ComponentKind::Button, "Button1", {75, 25}},
        {ComponentKind::CheckBox, "Checkbox1", {97, 17}},  {ComponentKind::ListBox, "Listbox1", {121, 97}},
        {ComponentKind::ComboBox, "Combobox1", {145, 25}}, {ComponentKind::RadioGroup, "Radiogroup1", {185, 105}},
        {ComponentKind::SpinEdit, "Spinedit1", {121, 25}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reopening a new project empties the component list, which makes the placed component
        // entry 1 in every round.
        open(newProjectModel());
        place(c.kind, {8, 8});
        const int index = 1;
        EXPECT_EQ(entry(index).name, c.name);
        EXPECT_EQ(entry(index).kind, c.kind);
        EXPECT_EQ(window->control(index)->size(), c.size);
        EXPECT_EQ(window->control(index)->objectName(), QString::fromLatin1(c.name));
        // The widget's tag property carries its entry's 1-based index, which ties the surface
        // widget to its model record.
        EXPECT_EQ(window->control(index)->property("tag").toInt(), index);
        EXPECT_EQ(document->selected(), index);
        // A fresh placement is selected, which the visible corner handle confirms.
        EXPECT_TRUE(window->handle(Handle::SE)->isVisible());
    }
}

// Components are placed at separate points, so the four entries are numbered 1 to 4 in placement
// order.
TEST_F(SurfacePlacement, CreationSettingsOfTheKindsThatHaveThem) {
    place(ComponentKind::Label, {8, 8});
    place(ComponentKind::Edit, {8, 40});
    place(ComponentKind::CheckBox, {8, 80});
    place(ComponentKind::RadioGroup, {200, 8});
    EXPECT_EQ(entry(1).caption, "label");
    EXPECT_EQ(entry(1).fontHeight, 16);  // the label's text follows its height
    EXPECT_EQ(entry(3).caption, "Checkbox");
    EXPECT_EQ(entry(4).caption, "RadioGroup");
    EXPECT_EQ(entry(4).lines, (std::vector<std::string>{"Option 1", "Option 2"}));
    EXPECT_EQ(entry(4).itemIndex, 0);
    auto* label = qobject_cast<FormLabel*>(window->control(1));
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->autoSize()) << "the merchant sizes the designer's label";
    EXPECT_EQ(label->text(), QStringLiteral("label"));
    EXPECT_TRUE(label->focusPolicy() & Qt::TabFocus);
    // The surface copy of an edit is read-only while its model record keeps readOnly false, so the
    // surface setting is not written into the project.
    EXPECT_TRUE(qobject_cast<QLineEdit*>(window->control(2))->isReadOnly());
    EXPECT_FALSE(entry(2).readOnly);
}

// Shift at placement keeps the component tool chosen and emits no release. The next click, even
// with the right button, places another label, then drops the tool and reports the released kind
// once.
TEST_F(SurfacePlacement, AnyMouseButtonPlacesAndShiftKeepsTheKind) {
    QSignalSpy released(window.get(), &DesignWindow::componentToolReleased);
    place(ComponentKind::Label, {8, 8}, Qt::ShiftModifier);
    EXPECT_EQ(window->componentTool(), static_cast<int>(ComponentKind::Label));
    EXPECT_EQ(released.count(), 0);
    clickSurface({8, 40}, Qt::RightButton);
    ASSERT_EQ(count(), 2u);
    EXPECT_EQ(entry(2).name, "Label2");
    EXPECT_EQ(window->componentTool(), 0);
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0).at(0).toInt(), static_cast<int>(ComponentKind::Label));
    // With no kind chosen a click clears the selection and places nothing.
    clickSurface({200, 200}, Qt::MiddleButton);
    EXPECT_EQ(count(), 2u);
    // selected() returns 0 when nothing is selected, and the move handle hides with the selection.
    EXPECT_EQ(document->selected(), 0);
    EXPECT_FALSE(window->handle(Handle::Move)->isVisible());
}

// Three labels take Label1 to Label3. Deleting Label1 frees its name, and the next label takes the
// lowest free number rather than Label4.
TEST_F(SurfacePlacement, NamesSkipNamesInUseWhateverTheirCase) {
    for (int i = 0; i < 3; ++i) place(ComponentKind::Label, {8, 8 + 24 * i});
    EXPECT_EQ(entry(3).name, "Label3");
    BoxAnswerer boxes;
    // deleteSelected asks for confirmation, so a Yes is queued before it is called.
    boxes.answer(QStringLiteral("Yes"));
    QTest::mouseClick(window->control(1), Qt::LeftButton);
    window->deleteSelected();
    ASSERT_EQ(count(), 2u);
    place(ComponentKind::Label, {100, 8});
    // The deletion closes up the list, so the new label is entry 3 again.
    EXPECT_EQ(entry(3).name, "Label1");

    // A component renamed "label4" makes the generator skip "Label4".
    ProjectModel model = document->model();
    ComponentRecord renamed = designDefaults(ComponentKind::Edit);
    renamed.name = "label4";
    model.components.push_back(renamed);
    // The lookup ignores case: LABEL4 matches label4. The second argument names an entry to leave
    // out, and 0 leaves none out because entries are numbered from 1.
    EXPECT_TRUE(nameInUse(model, 0, "LABEL4"));
    EXPECT_FALSE(nameInUse(model, 4, "Label4"));  // its own entry does not count
    // Entry 5 is the next free slot. Label4 is taken by label4, so the generator moves on to
    // Label5, while a kind with no names in use starts at 1.
    EXPECT_EQ(generateName(model, 5, ComponentKind::Label), "Label5");
    EXPECT_EQ(generateName(model, 5, ComponentKind::SpinEdit), "Spinedit1");
}

// 255 identical label records are loaded, and the opened records carry the names Label1 onward, as
// entry 255 shows.
TEST_F(SurfacePlacement, The256thComponentIsPlacedAndThe257thRefused) {
    ProjectModel model = newProjectModel();
    ComponentRecord label = designDefaults(ComponentKind::Label);
    label.keyOrder = {ComponentKey::Page, ComponentKey::Width, ComponentKey::Height, ComponentKey::Caption};
    model.components.assign(255, label);
    open(model);
    ASSERT_EQ(window->controlCount(), 255);
    EXPECT_EQ(entry(255).name, "Label255");

    BoxAnswerer boxes;
    // Shift keeps the Edit tool after this 256th placement, so the plain click that follows tries
    // a 257th. That one is refused with an error box, nothing is added, and the tool stays chosen.
    place(ComponentKind::Edit, {300, 300}, Qt::ShiftModifier);
    ASSERT_EQ(count(), 256u);
    EXPECT_EQ(window->controlCount(), 256);
    // The 256th component still fits, so no box appears.
    EXPECT_TRUE(boxes.boxes.empty());
    clickSurface({300, 200});
    EXPECT_EQ(count(), 256u);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Control limited has been reached"));
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Error"));
    EXPECT_EQ(window->componentTool(), static_cast<int>(ComponentKind::Edit));
}

// The button snapped from 13,21 to 16,24 is reported with its default 75 by 25 size. A pointer
// move replaces the line with coordinates. Growing the window by 10 by 20 takes the form from 472
// by 337 to 482 by 357, and the model takes the same size.
TEST_F(SurfacePlacement, StatusLineShowsSelectionFormSizeAndPointer) {
    place(ComponentKind::Button, {13, 21});
    EXPECT_EQ(status, QStringLiteral(" Button1:  left=16  top=24  width=75  height=25"));
    QTest::mouseMove(window.get(), QPoint(200, 150));
    EXPECT_EQ(status, QStringLiteral(" x=200  y=150"));
    window->resize(window->size() + QSize(10, 20));
    EXPECT_EQ(status, QStringLiteral(" Form:  width=482  height=357"));
    EXPECT_EQ(document->model().form.width, 482);
    EXPECT_EQ(document->model().form.height, 357);
}

TEST_F(SurfacePlacement, OpenedPagesAreShownAndPlacementGoesOnTheActivePage) {
    ProjectModel model = newProjectModel();
    model.pages = {"First", "Second"};
    ComponentRecord button = designDefaults(ComponentKind::Button);
    // Page 1 puts the button inside the second tab's widget rather than on the window.
    button.page = 1;
    button.left = 200;
    button.keyOrder = {ComponentKey::Page, ComponentKey::Left};
    model.components = {button};
    open(model);
    PageControl* pages = window->pageControl();
    ASSERT_TRUE(pages->isVisible());
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Second"));
    EXPECT_EQ(window->control(1)->parentWidget(), pages->widget(1));

    // With the second tab current and the Label tool chosen, a click on that page's widget places
    // on page 1. Its point 13,21 snaps as on the form, giving left 16.
    pages->setCurrentIndex(1);
    window->setComponentTool(static_cast<int>(ComponentKind::Label));
    QTest::mouseClick(pages->widget(1), Qt::LeftButton, {}, QPoint(13, 21));
    ASSERT_EQ(count(), 2u);
    EXPECT_EQ(entry(2).page, 1);
    EXPECT_EQ(entry(2).left, 16);
    EXPECT_EQ(window->control(2)->parentWidget(), pages->widget(1));
    // The resize handles move into the same page widget as the selected control.
    EXPECT_EQ(window->handle(Handle::SE)->parentWidget(), pages->widget(1));
    QTest::mouseMove(pages->widget(1), QPoint(120, 90));
    EXPECT_EQ(status, QStringLiteral(" x=120  y=90"));  // in the page's own pixels
}

// A press and release, a focus change and a context menu each select a component, and the menu
// also emits componentMenuRequested once.
TEST_F(SurfacePlacement, SelectionByPressFocusAndContextMenuButNotWhileLoading) {
    place(ComponentKind::Label, {8, 8});
    place(ComponentKind::Edit, {8, 40});
    place(ComponentKind::ComboBox, {8, 80});
    QTest::mousePress(window->control(1), Qt::LeftButton);
    QTest::mouseRelease(window->control(1), Qt::LeftButton);
    EXPECT_EQ(document->selected(), 1);
    window->control(2)->setFocus();
    EXPECT_EQ(document->selected(), 2);
    QSignalSpy menus(window.get(), &DesignWindow::componentMenuRequested);
    // The event is sent straight to the control so the menu request goes through the control's own
    // event handling; its global point matches local 2,2.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), window->control(3)->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(window->control(3), &menu);
    EXPECT_EQ(document->selected(), 3);
    EXPECT_EQ(menus.count(), 1);

    // While loading, a focus change is not taken as a selection, so entry 3 stays selected.
    window->setLoading(true);
    window->control(1)->setFocus();
    EXPECT_EQ(document->selected(), 3);
    window->setLoading(false);
}

// A label opened with height 40 and fontHeight -11 gets fontHeight 40 once it is selected, and its
// font grows. The document stays unmodified, so this adjustment is not a recorded change.
TEST_F(SurfacePlacement, LabelTextFollowsItsHeightAtEachSelection) {
    ProjectModel model = newProjectModel();
    ComponentRecord label = designDefaults(ComponentKind::Label);
    label.height = 40;
    label.fontHeight = -11;
    label.keyOrder = {ComponentKey::Page, ComponentKey::Height, ComponentKey::FontHeight};
    model.components = {label};
    open(model);
    // The font height before selection is kept to show that the text grew.
    const int before = window->control(1)->fontMetrics().height();
    QTest::mouseClick(window->control(1), Qt::LeftButton);
    EXPECT_EQ(entry(1).fontHeight, 40);
    EXPECT_GT(window->control(1)->fontMetrics().height(), before);
    EXPECT_FALSE(document->isModified());
}

// A project of a combo box with three items, an edit and a button, as a
// file gives it.
ProjectModel comboEditButtonProject() {
    // Three components in the order combo, edit, button, which is also the order Tab moves through
    // in the later tests.
    ProjectModel model = newProjectModel();
    ComponentRecord combo = designDefaults(ComponentKind::ComboBox);
    combo.left = 8;
    combo.top = 8;
    combo.lines = {"One", "Two", "Three"};
    combo.keyOrder = {ComponentKey::Page, ComponentKey::Left, ComponentKey::Top, ComponentKey::Line};
    ComponentRecord edit = designDefaults(ComponentKind::Edit);
    edit.top = 48;
    edit.keyOrder = {ComponentKey::Page, ComponentKey::Top};
    ComponentRecord button = designDefaults(ComponentKind::Button);
    button.top = 96;
    button.keyOrder = {ComponentKey::Page, ComponentKey::Top};
    model.components = {combo, edit, button};
    return model;
}

// Takes the activation away from the design window and gives it back, as a
// window manager does when it shows or raises the window.
void reactivate(QWidget* window) {
    // Clearing the active window first means the second call changes the active window.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(window);
}

// Two activations in a row hand focus to the first control without selecting it, modifying the
// document or showing handles. A Tab press selects, and a later activation leaves that selection
// alone.
TEST_F(SurfacePlacement, ActivatingTheWindowFocusesAControlButSelectsNothing) {
    open(comboEditButtonProject());
    // The window shown for a freshly opened project has no focused widget yet.
    window->clearFocus();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        reactivate(window.get());
        ASSERT_TRUE(window->control(1)->hasFocus()) << "the activation gives the first control the focus";
        EXPECT_EQ(document->selected(), 0);
        EXPECT_TRUE(window->handle(Handle::Move)->isHidden());
        EXPECT_FALSE(document->isModified());
    }
    // The merchant's own focus change selects.
    QTest::keyClick(window->control(1), Qt::Key_Tab);
    // Tab moves focus from the combo to the edit, which is entry 2.
    EXPECT_EQ(document->selected(), 2);
    EXPECT_FALSE(window->handle(Handle::Move)->isHidden());
    // Edit1 keeps left 0 because only its top was set.
    EXPECT_EQ(status, QStringLiteral(" Edit1:  left=0  top=48  width=121  height=25"));
    // Back in the window, the selection stays where the merchant put it.
    reactivate(window.get());
    EXPECT_EQ(document->selected(), 2);
}

// Arrow Down on the focused combo changes its current item. This selects the combo but leaves the
// project unmodified, so the item change is not recorded.
TEST_F(SurfacePlacement, PickingAComboBoxItemSelectsTheComboBox) {
    open(comboEditButtonProject());
    window->clearFocus();
    reactivate(window.get());
    auto* combo = qobject_cast<FormComboBox*>(window->control(1));
    ASSERT_TRUE(combo);
    ASSERT_TRUE(combo->hasFocus());
    // Focus gained from the activation alone must not have selected the combo.
    ASSERT_EQ(document->selected(), 0);
    const int before = combo->currentIndex();
    QTest::keyClick(combo, Qt::Key_Down);  // picks the next item
    EXPECT_EQ(combo->currentIndex(), before + 1);
    EXPECT_EQ(document->selected(), 1);
    EXPECT_FALSE(window->handle(Handle::Move)->isHidden());
    EXPECT_EQ(status, QStringLiteral(" Combobox1:  left=8  top=8  width=145  height=25"));
    EXPECT_FALSE(document->isModified());
}

// Clicking a radio button of a placed group selects the group and leaves its dot where it was.
// Each check compares the checked states, the project text and the undo count against what was
// saved before.
TEST_F(SurfacePlacement, ARadioGroupClickOnlySelectsTheGroup) {
    place(ComponentKind::Label, {8, 8});
    place(ComponentKind::RadioGroup, {100, 8});
    auto* group = qobject_cast<FormRadioGroup*>(window->control(2));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->buttons().size(), 2);
    // markSaved clears isModified, so any later change to the project would show.
    document->markSaved();
    const std::string saved = document->projectText();
    const int steps = document->undoStack()->count();
    const auto dotStays = [&] {
        EXPECT_EQ(group->itemIndex(), 0);
        EXPECT_TRUE(group->buttons().at(0)->isChecked());
        EXPECT_FALSE(group->buttons().at(1)->isChecked());
        EXPECT_EQ(document->projectText(), saved);
        EXPECT_EQ(document->undoStack()->count(), steps);
        EXPECT_FALSE(document->isModified());
    };
    // The label is clicked first in each round, so every radio click starts from another
    // selection. The order 1, 0, 1 covers both the unchecked button and the checked one.
    for (int button : {1, 0, 1}) {
        SCOPED_TRACE(button);
        QTest::mouseClick(window->control(1), Qt::LeftButton);
        ASSERT_EQ(document->selected(), 1);
        QRadioButton* radio = group->buttons().at(button);
        // On its dot, where a click chooses the button.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(7, radio->height() / 2));
        EXPECT_EQ(document->selected(), 2);
        EXPECT_FALSE(window->handle(Handle::Move)->isHidden());
        dotStays();
    }
    // A double click on the second button also leaves the dot where it was.
    QTest::mouseDClick(group->buttons().at(1), Qt::LeftButton, {}, QPoint(7, group->buttons().at(1)->height() / 2));
    dotStays();
    // Nor do the keys that choose a button move the dot on the surface.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left}) {
        for (QRadioButton* button : group->buttons()) {
            SCOPED_TRACE(testing::Message() << "key " << key);
            // Each button gets focus first so the key reaches it as keyboard input would.
            button->setFocus();
            QTest::keyClick(button, key);
            dotStays();
        }
    }
    // After all the clicks and keys the group is still the selection.
    EXPECT_EQ(document->selected(), 2);
}

// After a page command hides the handles and focus leaves, focusing the still-selected control
// again must bring back its handles, parented to the window, and must put its bounds on the status
// line in place of the pointer coordinates.
TEST_F(SurfacePlacement, EnteringTheSelectedControlShowsItsHandlesAndBoundsAgain) {
    place(ComponentKind::Edit, {16, 16});
    place(ComponentKind::ComboBox, {16, 64});
    const struct {
        int index;
        const char* status;
    } cases[] = {{1, " Edit1:  left=16  top=16  width=121  height=25"},
                 {2, " Combobox1:  left=16  top=64  width=145  height=25"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        window->control(c.index)->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(document->selected(), c.index);
        // Page commands hide the handles and keep the selection.
        window->hideHandles();
        window->setFocus();
        // y differs in each case, so the status text changes every round and the next check sees
        // fresh text.
        QTest::mouseMove(window.get(), QPoint(300, 200 + c.index));
        ASSERT_EQ(status, QStringLiteral(" x=300  y=%1").arg(200 + c.index));
        window->control(c.index)->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(document->selected(), c.index);
        EXPECT_FALSE(window->handle(Handle::Move)->isHidden());
        EXPECT_EQ(window->handle(Handle::Move)->parentWidget(), window.get());
        EXPECT_EQ(status, QString::fromLatin1(c.status));
    }
}

}  // namespace
}  // namespace formsmith
