// Undo and redo over the design surface restore the exact project text, the
// modified flag follows the stack's clean state, and the window's own rules:
// form resizing and the close refusal.
#include <QSignalSpy>

#include <functional>

#include "formkit/platform_qt.h"

#include "tests/gui/designer/surface_test_support.h"

namespace formsmith {
namespace {

using SurfaceUndo = SurfaceTest;

TEST_F(SurfaceUndo, EveryChangeUndoesAndRedoesToTheExactText) {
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
             drag(Handle::Move, {QPoint(3, 3), QPoint(30, 12)});
         }},
        {"resize", [this] { drag(Handle::NW, {QPoint(-17, -9)}); }},
        {"arrow", [this] { QTest::keyClick(window->control(1), Qt::Key_Left); }},
        {"delete",
         [this] {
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
        QTest::mouseClick(window->control(1), Qt::LeftButton);  // select the label again
        const int steps = document->undoStack()->count();
        c.change();
        EXPECT_EQ(document->undoStack()->count(), steps + 1);  // one step per change
        EXPECT_NE(document->projectText(), texts.back());
        EXPECT_TRUE(document->isModified());
        texts.push_back(document->projectText());
    }
    QUndoStack* undo = document->undoStack();
    for (std::size_t i = texts.size() - 1; i > 0; --i) {
        SCOPED_TRACE(i);
        undo->undo();
        EXPECT_EQ(document->projectText(), texts[i - 1]);
    }
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(window->controlCount(), 1);
    for (std::size_t i = 1; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        undo->redo();
        EXPECT_EQ(document->projectText(), texts[i]);
    }
    EXPECT_EQ(window->controlCount(), 1);  // the memo, once the label was deleted
    EXPECT_EQ(window->control(1)->objectName(), QStringLiteral("Memo1"));
}

TEST_F(SurfaceUndo, ModifiedFollowsTheCleanState) {
    QSignalSpy modified(document.get(), &DesignDocument::modifiedChanged);
    place(ComponentKind::Button, {8, 8});
    EXPECT_TRUE(document->isModified());
    document->undoStack()->undo();
    EXPECT_FALSE(document->isModified());
    ASSERT_EQ(modified.count(), 2);
    EXPECT_TRUE(modified.at(0).at(0).toBool());
    EXPECT_FALSE(modified.at(1).at(0).toBool());
    EXPECT_EQ(window->controlCount(), 0);
}

TEST_F(SurfaceUndo, ConsecutiveFormResizesAreOneStep) {
    const QSize start = window->size();
    window->resize(start + QSize(8, 0));
    window->resize(start + QSize(16, 8));
    EXPECT_EQ(document->undoStack()->count(), 1);
    EXPECT_EQ(document->undoStack()->undoText(), QStringLiteral("Resize Form"));
    document->undoStack()->undo();
    EXPECT_EQ(window->size(), start);
    EXPECT_EQ(document->model().form.width, kNewFormWidth);
    EXPECT_EQ(document->undoStack()->count(), 1);  // undoing did not push a resize of its own
    EXPECT_FALSE(document->isModified());

    // Resizing while a project is being loaded is no change.
    window->setLoading(true);
    window->resize(start + QSize(40, 40));
    window->setLoading(false);
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(document->model().form.width, kNewFormWidth + 40);
}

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

TEST_F(SurfaceUndo, NewProjectWindowIsCentredAtItsDesignedSize) {
    EXPECT_EQ(qtplatform::outerSizeForClient(window->size()), QSize(kNewFormWidth, kNewFormHeight));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Your Caption Here"));
    const QRect screen = window->screen()->geometry();
    EXPECT_EQ(window->x(), (screen.width() - kNewFormWidth) / 2);
    EXPECT_EQ(window->y(), (screen.height() - kNewFormHeight) / 2);
}

}  // namespace
}  // namespace formsmith
