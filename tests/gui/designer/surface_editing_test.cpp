// Changing placed components: handle drags, Ctrl+arrow keys, the limit of a
// move, deletion with its re-tagging, check box and spin edit changes, and
// each one's undo.
#include <QCheckBox>
#include <QLineEdit>

#include "formkit/page_control.h"
#include "formkit/spin_edit.h"
#include "tests/gui/designer/surface_test_support.h"

namespace formsmith {
namespace {

using SurfaceEditing = SurfaceTest;

// A label placed at (16,16) starts 41 by 16, as the undo check below shows. The SE handle sits 3
// pixels inside the bottom-right corner: 16+41-3 = 54 and 16+16-3 = 29.
TEST_F(SurfaceEditing, DraggingTheSouthEastHandleFollowsTheWorkedExample) {
    place(ComponentKind::Label, {16, 16});
    ASSERT_EQ(window->handle(Handle::SE)->pos(), QPoint(54, 29));
    const std::string placed = document->projectText();
    // Moves arrive in the handle's own pixels while the button is held.
    drag(Handle::SE, {QPoint(4, 1), QPoint(10, 3)});
    EXPECT_EQ(entry(1).width, 48);
    EXPECT_EQ(entry(1).height, 16);
    EXPECT_EQ(window->control(1)->geometry(), QRect(16, 16, 48, 16));
    // The handle follows the new size: 16+48-3 = 61. The NW handle sits 2 pixels outside the
    // top-left corner, at (14,14).
    EXPECT_EQ(window->handle(Handle::SE)->pos(), QPoint(61, 29));
    EXPECT_EQ(window->handle(Handle::NW)->pos(), QPoint(14, 14));
    EXPECT_FALSE(window->handle(Handle::SE)->dragging());
    // The status line reports the finished geometry in the format checked here.
    EXPECT_EQ(status, QStringLiteral(" Label1:  left=16  top=16  width=48  height=16"));

    // The whole drag is one step of the undo stack.
    const QUndoStack* undo = document->undoStack();
    EXPECT_EQ(undo->undoText(), QStringLiteral("Resize Label1"));
    document->undo();
    EXPECT_EQ(document->projectText(), placed);
    // Undo brings back both the project text and the widget's own geometry, so the widget is
    // rebuilt from the document.
    EXPECT_EQ(window->control(1)->geometry(), QRect(16, 16, 41, 16));
    EXPECT_EQ(undo->undoText(), QStringLiteral("Place Label1"));
}

TEST_F(SurfaceEditing, EachHandleDragChangesTheControl) {
    // Each case starts from a fresh project with one label at (16,16), 41 by 16, drags one handle
    // by one offset and expects the snapped result. The move handle keeps the size and is recorded
    // as "Move", while every other handle is recorded as "Resize".
    const struct {
        Handle handle;
        QPoint by;
        QRect after;
        const char* verb;
    } cases[] = {{Handle::NW, {10, 3}, {24, 16, 33, 16}, "Resize"}, {Handle::N, {0, 10}, {16, 24, 41, 8}, "Resize"},
                 {Handle::NE, {10, 3}, {16, 16, 48, 16}, "Resize"}, {Handle::E, {-20, 5}, {16, 16, 24, 16}, "Resize"},
                 {Handle::S, {0, 20}, {16, 16, 41, 32}, "Resize"},  {Handle::SW, {5, 10}, {24, 16, 33, 24}, "Resize"},
                 {Handle::W, {-30, 0}, {0, 16, 57, 16}, "Resize"},  {Handle::Move, {10, 3}, {24, 16, 41, 16}, "Move"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(handleName(c.handle));
        open(newProjectModel());
        place(ComponentKind::Label, {16, 16});
        drag(c.handle, {c.by});
        EXPECT_EQ(window->control(1)->geometry(), c.after);
        EXPECT_EQ(QRect(entry(1).left, entry(1).top, entry(1).width, entry(1).height), c.after);
        // For a label, the font height follows the control's height after each drag.
        EXPECT_EQ(entry(1).fontHeight, c.after.height());
        EXPECT_EQ(document->undoStack()->undoText(), QString::fromLatin1(c.verb) + QStringLiteral(" Label1"));
        EXPECT_TRUE(document->isModified());
    }
}

TEST_F(SurfaceEditing, AMoveStopsWithTheTopLeftCornerInsideTheContainer) {
    for (const bool onPage : {false, true}) {
        SCOPED_TRACE(onPage ? "on a page" : "on the window");
        ProjectModel model = newProjectModel();
        if (onPage) model.pages = {"First"};
        open(model);
        // The container is the first page when the model has pages, and otherwise the window
        // itself.
        QWidget* container = onPage ? window->pageControl()->widget(0) : window.get();
        const int lastX = container->width() - 1;
        const int lastY = container->height() - 1;
        // lastOnGrid is the last pixel rounded down to a multiple of kGrid. For a grid of 8 and a
        // last x of 639, that is 639 - 639 % 8 = 632.
        const QPoint lastOnGrid(lastX - lastX % kGrid, lastY - lastY % kGrid);
        ASSERT_GT(lastOnGrid.x(), 100);

        // A click on the last pixels would snap past the edges.
        window->setComponentTool(static_cast<int>(ComponentKind::Label));
        QTest::mouseClick(container, Qt::LeftButton, {}, QPoint(lastX, lastY));
        ASSERT_EQ(count(), 1u);
        EXPECT_EQ(QPoint(entry(1).left, entry(1).top), lastOnGrid);

        // The move handle dragged far beyond the far corner, in two steps.
        window->setComponentTool(static_cast<int>(ComponentKind::Memo));
        QTest::mouseClick(container, Qt::LeftButton, {}, QPoint(16, 16));
        ASSERT_EQ(count(), 2u);
        // A drag snaps to the grid, so even far past the corner the top-left stops at lastOnGrid
        // and not at the last pixel.
        drag(Handle::Move, {QPoint(300, 300), QPoint(5000, 4000)});
        EXPECT_EQ(QPoint(entry(2).left, entry(2).top), lastOnGrid);
        EXPECT_EQ(window->control(2)->pos(), lastOnGrid);
        // The NW handle follows the control, 2 pixels up and left of it.
        EXPECT_EQ(window->handle(Handle::NW)->pos(), lastOnGrid - QPoint(2, 2));
        EXPECT_EQ(document->undoStack()->undoText(), QStringLiteral("Move Memo1"));

        // Nudged a pixel at a time, off the grid, to the last pixel and no further.
        for (int i = 0; i < kGrid + 2; ++i) {
            QTest::keyClick(window->control(2), Qt::Key_Right, Qt::ControlModifier);
            QTest::keyClick(window->control(2), Qt::Key_Down, Qt::ControlModifier);
        }
        EXPECT_EQ(QPoint(entry(2).left, entry(2).top), QPoint(lastX, lastY));
        // And back at the origin, dragged and nudged beyond it.
        drag(Handle::Move, {QPoint(-5000, -4000)});
        EXPECT_EQ(QPoint(entry(2).left, entry(2).top), QPoint(0, 0));
        // The count is taken at the origin, so a nudge that changed nothing must push no command.
        const int steps = document->undoStack()->count();
        QTest::keyClick(window->control(2), Qt::Key_Left, Qt::ControlModifier);
        QTest::keyClick(window->control(2), Qt::Key_Up, Qt::ControlModifier);
        EXPECT_EQ(QPoint(entry(2).left, entry(2).top), QPoint(0, 0));
        EXPECT_EQ(document->undoStack()->count(), steps);  // nothing moved, nothing to undo
    }
}

TEST_F(SurfaceEditing, DeletingEntryTwoOfFiveMovesTheLaterEntriesDown) {
    // The buttons are 40 pixels apart, so none overlap, and their tags and names run 1 to 5.
    for (int i = 0; i < 5; ++i) place(ComponentKind::Button, {8, 8 + 40 * i});
    QWidget* third = window->control(3);
    QTest::mouseClick(window->control(2), Qt::LeftButton);
    ASSERT_EQ(document->selected(), 2);
    const std::string before = document->projectText();

    BoxAnswerer boxes;
    boxes.answer(QStringLiteral("No"));
    // The first answer is No, so that question leaves all five buttons in place.
    window->deleteSelected();
    EXPECT_EQ(count(), 5u);
    boxes.answer(QStringLiteral("Yes"));
    window->deleteSelected();
    // Each delete asks once, so two calls give two boxes.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Delete selected component?"));
    EXPECT_EQ(boxes.boxes[0].buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Question);

    ASSERT_EQ(count(), 4u);
    EXPECT_EQ(window->controlCount(), 4);
    // Later entries move down one index but keep their names. Each widget's tag is updated to its
    // new index, and the former third widget is reused at index 2.
    const char* names[] = {"Button1", "Button3", "Button4", "Button5"};
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entry(i).name, names[i - 1]);
        EXPECT_EQ(window->control(i)->property("tag").toInt(), i);
        EXPECT_EQ(window->control(i)->objectName(), QString::fromLatin1(names[i - 1]));
    }
    EXPECT_EQ(window->control(2), third);
    // Deleting clears the selection to 0 and hides the handles.
    EXPECT_EQ(document->selected(), 0);
    EXPECT_FALSE(window->handle(Handle::Move)->isVisible());
    EXPECT_EQ(document->undoStack()->undoText(), QStringLiteral("Delete Button2"));

    document->undo();
    // Undo restores the exact text and puts the widgets back at their old indices and tags, so
    // later code can rely on index and tag matching.
    EXPECT_EQ(document->projectText(), before);
    EXPECT_EQ(window->control(2)->objectName(), QStringLiteral("Button2"));
    EXPECT_EQ(window->control(3), third);
    EXPECT_EQ(third->property("tag").toInt(), 3);
    // Back in its place in the tab sequence, too.
    EXPECT_EQ(window->control(1)->nextInFocusChain(), window->control(2));
    EXPECT_EQ(window->control(2)->nextInFocusChain(), third);
}

TEST_F(SurfaceEditing, DeleteWithoutSelectionIsRefused) {
    place(ComponentKind::Button, {8, 8});
    // A click on empty surface clears the selection, so the delete shows an error box in place of
    // the question.
    clickSurface({300, 200});  // clears the selection
    BoxAnswerer boxes;
    window->deleteSelected();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Delete not allowed: no component selected."));
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Error"));
    EXPECT_EQ(count(), 1u);
}

TEST_F(SurfaceEditing, DeleteKeyInAFocusedControlAsksAndTypesNothing) {
    place(ComponentKind::Edit, {8, 8});
    place(ComponentKind::SpinEdit, {8, 48});
    auto* spin = qobject_cast<FormSpinEdit*>(window->control(2));
    ASSERT_TRUE(spin);
    spin->lineEdit()->setFocus();
    // The cursor is at the start, so a Delete key that reached the edit would remove the "0".
    spin->lineEdit()->setCursorPosition(0);
    BoxAnswerer boxes;
    boxes.answer(QStringLiteral("No"));
    QTest::keyClick(spin->lineEdit(), Qt::Key_Delete);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Delete selected component?"));
    EXPECT_EQ(spin->text(), QStringLiteral("0"));  // the key never reached the edit
    EXPECT_EQ(count(), 2u);

    // Clicking the edit selects it, so the Delete key now acts on entry 1. Spinedit1 then moves
    // down to entry 1.
    QTest::mouseClick(window->control(1), Qt::LeftButton);
    ASSERT_EQ(document->selected(), 1);
    boxes.answer(QStringLiteral("Yes"));
    QTest::keyClick(window->control(1), Qt::Key_Delete);
    ASSERT_EQ(count(), 1u);
    EXPECT_EQ(entry(1).name, "Spinedit1");
}

TEST_F(SurfaceEditing, CtrlArrowsNudgeAndCtrlShiftArrowsSizeOnePixelOneStepEach) {
    place(ComponentKind::Button, {16, 16});
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QRect after;
        const char* undo;
    } cases[] = {{Qt::Key_Right, ctrl, {17, 16, 75, 25}, "Move Button1"},
                 {Qt::Key_Down, ctrl, {17, 17, 75, 25}, "Move Button1"},
                 {Qt::Key_Left, ctrl, {16, 17, 75, 25}, "Move Button1"},
                 {Qt::Key_Up, ctrl, {16, 16, 75, 25}, "Move Button1"},
                 {Qt::Key_Right, ctrlShift, {16, 16, 76, 25}, "Resize Button1"},
                 {Qt::Key_Down, ctrlShift, {16, 16, 76, 26}, "Resize Button1"},
                 {Qt::Key_Left, ctrlShift, {16, 16, 75, 26}, "Resize Button1"},
                 {Qt::Key_Up, ctrlShift, {16, 16, 75, 25}, "Resize Button1"},
                 {Qt::Key_Down, ctrl | Qt::KeypadModifier, {16, 17, 75, 25}, "Move Button1"}};
    const QUndoStack* undo = document->undoStack();
    int steps = undo->count();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.undo << " key " << c.key);
        QTest::keyClick(window->control(1), c.key, c.modifiers);
        EXPECT_EQ(window->control(1)->geometry(), c.after);
        EXPECT_EQ(QRect(entry(1).left, entry(1).top, entry(1).width, entry(1).height), c.after);
        EXPECT_EQ(undo->count(), ++steps);
        EXPECT_EQ(undo->undoText(), QString::fromLatin1(c.undo));
        EXPECT_EQ(status, QStringLiteral(" Button1:  left=%1  top=%2  width=%3  height=%4")
                              .arg(c.after.x())
                              .arg(c.after.y())
                              .arg(c.after.width())
                              .arg(c.after.height()));
    }
    // The last geometry is (16,17,75,25), and the SE handle follows it.
    EXPECT_EQ(window->handle(Handle::SE)->pos(), QPoint(16 + 75 - 3, 17 + 25 - 3));
    document->undo();
    EXPECT_EQ(window->control(1)->geometry(), QRect(16, 16, 75, 25));

    // Without a selection the keys do nothing.
    clickSurface({300, 200});
    QTest::keyClick(window.get(), Qt::Key_Right, ctrl);
    QTest::keyClick(window.get(), Qt::Key_Right, ctrlShift);
    EXPECT_EQ(window->control(1)->geometry(), QRect(16, 16, 75, 25));
    // After one undo the index is steps - 1. Any new command would drop the redo step and raise
    // the index, so an unchanged index shows the keys pushed nothing.
    EXPECT_EQ(undo->index(), steps - 1);
}

TEST_F(SurfaceEditing, PlainArrowsBelongToTheFocusedControl) {
    place(ComponentKind::Edit, {8, 8});
    place(ComponentKind::SpinEdit, {8, 48});
    auto* spin = qobject_cast<FormSpinEdit*>(window->control(2));
    ASSERT_TRUE(spin);
    spin->lineEdit()->setFocus();
    // Focusing the spin edit's line edit also selects the component.
    ASSERT_EQ(document->selected(), 2);
    const int placed = document->undoStack()->count();

    // A spin edit steps its value with the arrows; the component stays.
    const struct {
        Qt::Key key;
        int value;
    } spinCases[] = {{Qt::Key_Up, 1}, {Qt::Key_Up, 2}, {Qt::Key_Down, 1}};
    // Each arrow press steps the value by one and records a "Change" step. The geometry stays the
    // same.
    for (const auto& c : spinCases) {
        SCOPED_TRACE(c.value);
        QTest::keyClick(spin->lineEdit(), c.key);
        EXPECT_EQ(spin->value(), c.value);
        EXPECT_EQ(entry(2).value, c.value);
        EXPECT_EQ(window->control(2)->geometry(), QRect(8, 48, 121, 25));
        EXPECT_EQ(document->undoStack()->undoText(), QStringLiteral("Change Spinedit1"));
    }

    // Arrows and Shift+arrows in a focused edit move its cursor only.
    QTest::mouseClick(window->control(1), Qt::LeftButton);
    ASSERT_EQ(document->selected(), 1);
    const int steps = document->undoStack()->count();
    EXPECT_GT(steps, placed);
    // In a focused edit, plain and Shift arrows change neither the geometry nor the undo stack,
    // and the edit stays selected.
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        for (const Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ShiftModifier}}) {
            SCOPED_TRACE(testing::Message() << "key " << key << " modifiers " << modifiers.toInt());
            QTest::keyClick(window->control(1), key, modifiers);
            EXPECT_EQ(window->control(1)->geometry(), QRect(8, 8, 121, 25));
            EXPECT_EQ(document->undoStack()->count(), steps);
            EXPECT_EQ(document->selected(), 1);
        }
    }
}

TEST_F(SurfaceEditing, CheckBoxAndSpinEditChangesAreUndoableSteps) {
    place(ComponentKind::CheckBox, {8, 8});
    place(ComponentKind::SpinEdit, {8, 48});
    // The clean point is set after placing, so the two later undos must return to exactly this
    // saved state.
    document->markSaved();
    const std::string saved = document->projectText();

    // The click lands inside the check box, which both toggles it and selects the component.
    QTest::mouseClick(window->control(1), Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_TRUE(entry(1).checked);
    EXPECT_EQ(document->selected(), 1);
    EXPECT_TRUE(document->isModified());
    EXPECT_EQ(document->undoStack()->undoText(), QStringLiteral("Check Checkbox1"));

    auto* spin = qobject_cast<FormSpinEdit*>(window->control(2));
    ASSERT_TRUE(spin);
    spin->lineEdit()->setFocus();
    spin->lineEdit()->selectAll();
    // Select-all first, so the typed text replaces the "0".
    QTest::keyClicks(spin->lineEdit(), QStringLiteral("-12"));
    EXPECT_EQ(spin->text(), QStringLiteral("-12"));  // typing is never overwritten
    EXPECT_EQ(entry(2).value, -12);
    EXPECT_EQ(document->undoStack()->undoText(), QStringLiteral("Change Spinedit1"));

    document->undo();  // the whole typing
    EXPECT_EQ(spin->text(), QStringLiteral("0"));
    document->undo();
    EXPECT_FALSE(qobject_cast<QCheckBox*>(window->control(1))->isChecked());
    // Two undos reach the saved text, and the document counts as unmodified again.
    EXPECT_EQ(document->projectText(), saved);
    EXPECT_FALSE(document->isModified());
}

}  // namespace
}  // namespace formsmith
