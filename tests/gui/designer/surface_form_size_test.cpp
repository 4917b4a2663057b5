// The design surface shows an opened form within the screen, as the order
// form does, and a project whose size had to change is marked modified.
#include <QScreen>

#include "core/project/project_reader.h"
#include "formkit/form_size.h"
#include "formkit/platform_qt.h"
#include "tests/gui/designer/surface_test_support.h"

namespace formsmith {
namespace {

using FormSize = SurfaceTest;

// Each case builds a one-form project text, opens it on the surface, and compares the window's
// outer size with the expected one and with the size saved in the model.
TEST_F(FormSize, AnOpenedFormIsShownWithinTheScreenAndAChangedSizeMarksTheProject) {
    const QSize available = window->screen()->availableGeometry().size();
    struct SizeCase {
        const char* width;
        const char* height;
        QSize outer;
        bool modified;
    };
    // 300 by 200 fits and is kept. Negative sizes rise to the minimum. The largest int is cut to
    // the screen's available size. A height of 100000 cuts only the height. Each change marks the
    // project.
    const std::vector<SizeCase> cases = {
        {"300", "200", {300, 200}, false},
        {"-468", "-380", {kMinFormWidth, kMinFormHeight}, true},
        {"2147483647", "2147483647", available, true},
        {"400", "100000", {400, available.height()}, true},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        const std::string text = std::string("control=form\r\nwidth=") + c.width + "\r\nheight=" + c.height + "\r\n";
        const ReadResult result = readProjectText(text, ReadOptions{ReaderMode::Designer});
        ASSERT_TRUE(result.ok());
        open(result.model);
        // outerSizeForClient turns the window's client size into the outer form size, which is the
        // size the project stores.
        EXPECT_EQ(qtplatform::outerSizeForClient(window->size()), c.outer);
        EXPECT_EQ(document->model().form.width, c.outer.width()) << "the project saves the size shown";
        EXPECT_EQ(document->model().form.height, c.outer.height());
        EXPECT_EQ(document->isModified(), c.modified);
    }
}

}  // namespace
}  // namespace formsmith
