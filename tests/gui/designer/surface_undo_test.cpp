// Undo and redo over the design surface restore the exact project text, the
// modified flag follows the stack's clean state, and the window's own rules:
// form resizing and the close refusal.
#include <QAbstractButton>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <functional>

#include "apps/designer/surface/component_menus.h"
#include "formkit/platform_qt.h"

#include "tests/gui/designer/surface_test_support.h"
#include "tests/support/gui/modal_answerer.h"

namespace formsmith {
namespace {

using SurfaceUndo = SurfaceTest;

// Opens entry `index`'s menu, clicks `item` and answers its dialog with
// `answer` (none for an item that asks nothing).
void chooseFromMenu(ComponentMenus& menus, DesignWindow& window, int index, const char* item,
                    test::ModalAnswerer::Answer answer = {}) {
    // The answerer is set up before the menu pops up so the item's dialog is answered when it
    // shows. An empty Answer queues nothing, for items that open no dialog.
    test::ModalAnswerer answers;
    if (answer) answers.then(std::move(answer));
    menus.popup(index, window.mapToGlobal(QPoint(8, 8)));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // Items are found by object name, so item is an objectName such as Name1, not the visible
    // text.
    auto* action = menu->findChild<QAction*>(item);
    ASSERT_NE(action, nullptr) << item;
    // The click at the action's centre goes through the menu's own handling. Afterwards every
    // queued answer must be used up, and the answerer must report nothing unexpected.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    EXPECT_EQ(answers.remaining(), 0);
    EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join("; ").toStdString();
}

// Returns an answer that types text into an input dialog and accepts it. Any other modal fails the
// test and is closed so the test does not hang on it.
test::ModalAnswerer::Answer enterText(const QString& text) {
    return [text](QWidget* modal) {
        auto* box = qobject_cast<QInputDialog*>(modal);
        if (box == nullptr) {
            ADD_FAILURE() << "not an input box: " << modal->metaObject()->className();
            modal->close();
            return;
        }
        box->setTextValue(text);
        box->accept();
    };
}

// Starting from a saved project with one label, each case changes the project once and must push
// exactly one undo step and change the text. The texts collected, the saved one and one after each
// change, are then walked back by undo and forward by redo, matching exactly.
TEST_F(SurfaceUndo, EveryChangeUndoesAndRedoesToTheExactText) {
    ComponentMenus menus(document.get(), window.get());
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"place",
         [this] {
             place(ComponentKind::Memo, {40, 40});
         }},
        {"move",
         [this] {
             // The drag moves in two steps, ending 30,12 from the press, and still counts as one
             // undo step.
             drag(Handle::Move, {QPoint(3, 3), QPoint(30, 12)});
         }},
        {"resize", [this] { drag(Handle::NW, {QPoint(-17, -9)}); }},
        {"nudge", [this] { QTest::keyClick(window->control(1), Qt::Key_Left, Qt::ControlModifier); }},
        {"size_by_key",
         [this] { QTest::keyClick(window->control(1), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"rename", [&] { chooseFromMenu(menus, *window, 1, "Name1", enterText("Total")); }},
        {"caption", [&] { chooseFromMenu(menus, *window, 1, "Caption1", enterText("Order total")); }},
        {"colour",
         [&] {
             chooseFromMenu(menus, *window, 1, "Color2", [](QWidget* dialog) {
                 // The colour dialog's swatch and OK buttons are found by object name.
                 dialog->findChild<QAbstractButton*>("SwatchTeal")->click();
                 dialog->findChild<QPushButton*>("OkButton")->click();
             });
         }},
        {"bold", [&] { chooseFromMenu(menus, *window, 1, "Bold1"); }},
        {"delete",
         [this] {
             // The label is entry 1 here. Once it is deleted the memo becomes entry 1, and the
             // form case that follows clicks the memo.
             BoxAnswerer boxes;
             boxes.answer(QStringLiteral("Yes"));
             window->deleteSelected();
         }},
        {"form", [this] { window->resize(window->size() + QSize(16, -8)); }},
    };
    place(ComponentKind::Label, {16, 16});
    document->markSaved();
    std::vector<std::string> texts{document->projectText()};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round selects entry 1 again so the change applies to it; after the delete case that
        // entry is the memo.
        QTest::mouseClick(window->control(1), Qt::LeftButton);  // select the label again
        const int steps = document->undoStack()->count();
        c.change();
        EXPECT_EQ(document->undoStack()->count(), steps + 1);  // one step per change
        EXPECT_NE(document->projectText(), texts.back());
        EXPECT_TRUE(document->isModified());
        texts.push_back(document->projectText());
    }
    // Undo walks from the last text back to texts[0], the saved state, so isModified must end
    // false with the label as the only control.
    for (std::size_t i = texts.size() - 1; i > 0; --i) {
        SCOPED_TRACE(i);
        document->undo();
        EXPECT_EQ(document->projectText(), texts[i - 1]);
    }
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(window->controlCount(), 1);
    for (std::size_t i = 1; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        document->redo();
        EXPECT_EQ(document->projectText(), texts[i]);
    }
    EXPECT_EQ(window->controlCount(), 1);  // the memo, once the label was deleted
    EXPECT_EQ(window->control(1)->objectName(), QStringLiteral("Memo1"));
}

// One placement sets modified and its undo clears it, and modifiedChanged fires once for each of
// the two flips: true, then false.
TEST_F(SurfaceUndo, ModifiedFollowsTheCleanState) {
    QSignalSpy modified(document.get(), &DesignDocument::modifiedChanged);
    place(ComponentKind::Button, {8, 8});
    EXPECT_TRUE(document->isModified());
    document->undo();
    EXPECT_FALSE(document->isModified());
    ASSERT_EQ(modified.count(), 2);
    EXPECT_TRUE(modified.at(0).at(0).toBool());
    EXPECT_FALSE(modified.at(1).at(0).toBool());
    EXPECT_EQ(window->controlCount(), 0);
}

// Two resizes back to back merge into one Resize Form step. Undoing it restores the window and the
// model width, and the stack still holds one command, because the resize done by the undo pushes
// nothing.
TEST_F(SurfaceUndo, ConsecutiveFormResizesAreOneStep) {
    const QSize start = window->size();
    window->resize(start + QSize(8, 0));
    window->resize(start + QSize(16, 8));
    EXPECT_EQ(document->undoStack()->count(), 1);
    EXPECT_EQ(document->undoStack()->undoText(), QStringLiteral("Resize Form"));
    document->undo();
    EXPECT_EQ(window->size(), start);
    EXPECT_EQ(document->model().form.width, kNewFormWidth);
    EXPECT_EQ(document->undoStack()->count(), 1);  // undoing did not push a resize of its own
    EXPECT_FALSE(document->isModified());

    // Resizing while a project is being loaded is no change: Open takes the
    // size shown once the project is on screen.
    window->setLoading(true);
    window->resize(start + QSize(40, 40));
    window->setLoading(false);
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(document->model().form.width, kNewFormWidth);
    EXPECT_EQ(document->undoStack()->count(), 1);
}

// Pointer, click or key input between two resizes of one drag and a third resize splits them into
// two steps. Each round is undone back to where it began, so the next round's pushes drop the redo
// steps left behind, and count equals index plus 2.
TEST_F(SurfaceUndo, SeparateFormResizesAreSeparateSteps) {
    const QSize start = window->size();
    const QUndoStack* undo = document->undoStack();
    // Any input in the window between two resizes ends the first drag.
    const struct {
        const char* what;
        std::function<void()> between;
    } cases[] = {{"pointer", [this] { QTest::mouseMove(window.get(), QPoint(100, 100)); }},
                 {"click",
                  [this] {
                      clickSurface({200, 150});
                  }},
                 {"key", [this] { QTest::keyClick(window.get(), Qt::Key_Shift); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int steps = undo->index();
        window->resize(start + QSize(8, 0));
        window->resize(start + QSize(16, 0));  // the same drag
        c.between();
        window->resize(start + QSize(16, 24));
        EXPECT_EQ(undo->index(), steps + 2);
        EXPECT_EQ(undo->count(), steps + 2);
        document->undo();
        EXPECT_EQ(window->size(), start + QSize(16, 0));
        document->undo();
        EXPECT_EQ(window->size(), start);
        EXPECT_FALSE(document->isModified());
    }

    // A pause in the resizes ends the drag as well.
    auto* pause = window->findChild<QTimer*>(QStringLiteral("resizePause"));
    ASSERT_TRUE(pause);
    window->resize(start + QSize(8, 0));
    ASSERT_TRUE(pause->isActive());
    // start(0) makes the pause timer fire at the next turn of the event loop, and the loop waits
    // up to 500 rounds of 10 ms for it.
    pause->start(0);
    for (int i = 0; i < 500 && pause->isActive(); ++i) QTest::qWait(10);
    ASSERT_FALSE(pause->isActive());
    window->resize(start + QSize(8, 8));
    // The last round left index 0. The first resize here dropped the redo steps, and the one after
    // the pause made a second step, giving 2 and 2.
    EXPECT_EQ(undo->count(), 2);
    EXPECT_EQ(undo->index(), 2);
}

// The status line shows the selected component's bounds or the form size. Deleting leaves the
// form, and undoing the delete brings the label back unselected, so the form stays shown. The
// form's 472 by 337 grows by 16 by 8 to 488 by 345.
TEST_F(SurfaceUndo, StatusLineFollowsDeleteUndoAndRedo) {
    const QString form = QStringLiteral(" Form:  width=472  height=337");
    const QString label = QStringLiteral(" Label1:  left=16  top=16  width=41  height=16");
    place(ComponentKind::Label, {16, 16});
    EXPECT_EQ(status, label);
    const QUndoStack* undo = document->undoStack();

    BoxAnswerer boxes;
    boxes.answer(QStringLiteral("Yes"));
    window->deleteSelected();
    ASSERT_EQ(count(), 0u);
    EXPECT_EQ(status, form);
    document->undo();  // the label is back, not selected
    ASSERT_EQ(count(), 1u);
    EXPECT_EQ(status, form);
    EXPECT_TRUE(window->handle(Handle::Move)->isHidden());
    document->redo();
    EXPECT_EQ(status, form);
    // This second undo brings the label back for the resize part.
    document->undo();

    // Undoing and redoing a form resize while the label is selected.
    QTest::mouseClick(window->control(1), Qt::LeftButton);
    ASSERT_EQ(status, label);
    window->resize(window->size() + QSize(16, 8));
    EXPECT_EQ(status, QStringLiteral(" Form:  width=488  height=345"));
    document->undo();
    EXPECT_FALSE(window->handle(Handle::Move)->isHidden());
    EXPECT_EQ(status, label);
    document->redo();
    EXPECT_EQ(status, label);

    // Undoing a move shows where the label is now.
    drag(Handle::Move, {QPoint(16, 8)});
    EXPECT_EQ(status, QStringLiteral(" Label1:  left=32  top=24  width=41  height=16"));
    // The pointer move replaces the status line, so the undo must write the label's restored
    // bounds back.
    QTest::mouseMove(window.get(), QPoint(300, 200));
    document->undo();
    EXPECT_EQ(status, label);

    // Undoing the placement leaves the form.
    while (undo->canUndo()) document->undo();
    EXPECT_EQ(count(), 0u);
    EXPECT_EQ(status, form);
}

// close() is refused with an information box until setCloseAllowed(true); after that it closes
// without another box.
TEST_F(SurfaceUndo, ClosingIsRefusedUnlessAllowed) {
    BoxAnswerer boxes;
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Use File/Close to close project"));
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Information"));
    window->setCloseAllowed(true);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

// The client size converts to the new form's designed outer size, and the window's position
// centres that designed size in the screen's geometry.
TEST_F(SurfaceUndo, NewProjectWindowIsCentredAtItsDesignedSize) {
    EXPECT_EQ(qtplatform::outerSizeForClient(window->size()), QSize(kNewFormWidth, kNewFormHeight));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Your Caption Here"));
    const QRect screen = window->screen()->geometry();
    EXPECT_EQ(window->x(), (screen.width() - kNewFormWidth) / 2);
    EXPECT_EQ(window->y(), (screen.height() - kNewFormHeight) / 2);
}

// The Tab key follows each container's tab order, also after a page command
// or its undo has built the surface anew (its controls made in table order).
TEST_F(SurfaceUndo, TabKeyFollowsTheTabOrderAfterPageCommands) {
    // Three edits placed in a column take entries 1 to 3.
    for (const QPoint at : {QPoint(8, 8), QPoint(8, 48), QPoint(8, 88)}) place(ComponentKind::Edit, at);
    ASSERT_EQ(count(), 3u);
    document->setTabOrder(3, 0);  // Edit3, Edit1, Edit2
    // Builds order[position] = entry from tabPosition, then checks that each control's next widget
    // in the focus chain is the one that follows it in tab order.
    const auto chainFollowsTabOrder = [this] {
        std::vector<int> order(3);
        for (int i = 1; i <= 3; ++i) order[static_cast<std::size_t>(document->tabPosition(i))] = i;
        for (std::size_t i = 1; i < order.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(window->control(order[i - 1])->nextInFocusChain(), window->control(order[i]));
        }
    };
    chainFollowsTabOrder();
    const struct {
        const char* what;
        std::function<void()> command;
    } steps[] = {
        {"Add Page", [this] { document->addPage("Goods"); }},
        {"Add a second page", [this] { document->addPage("Payment"); }},
        {"Move Page", [this] { document->movePage(0, 1); }},
        {"Set Page Caption", [this] { document->setPageCaption(0, "Pay"); }},
        {"undo", [this] { document->undo(); }},
        {"redo", [this] { document->redo(); }},
    };
    // Each page command, undo and redo rebuilds the surface, and the focus chain must still follow
    // the tab order afterwards.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.command();
        chainFollowsTabOrder();
    }
}

}  // namespace
}  // namespace formsmith
