// One handle-drag mouse move on a design surface holding 256 components,
// from the mouse event to the repaint done. Dragging stays smooth at 120 Hz
// when the median is under the 2 ms budget; the run prints the median and
// its ratio to that budget.
#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "apps/designer/document/design_document.h"
#include "apps/designer/document/design_model.h"
#include "apps/designer/surface/design_window.h"
#include "apps/designer/surface/drag_handle.h"
#include "formkit/form_builder.h"
#include "formkit/platform_qt.h"

namespace formsmith {
namespace {

inline constexpr double kBudgetMs = 2.0;

// 256 components of all nine kinds laid out in a grid, the first one (a
// label) selected.
ProjectModel crowdedProject() {
    ProjectModel model = newProjectModel();
    model.form.width = 1000;
    model.form.height = 700;
    for (int i = 0; i < kMaxComponents; ++i) {
        const auto kind = static_cast<ComponentKind>(1 + i % 9);
        ComponentRecord record = designDefaults(kind);
        record.name = generateName(model, 0, kind);
        record.left = 8 + (i % 16) * 60;
        record.top = 8 + (i / 16) * 40;
        record.width = std::min(record.width, 56);
        record.height = std::min(record.height, 36);
        model.components.push_back(record);
    }
    return model;
}

void HandleDragMove(benchmark::State& state) {
    DesignDocument document;
    DesignWindow window(&document);
    document.reset(crowdedProject());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the design window was not shown");
        return;
    }
    // Selected as the merchant's click or the Properties window selects it:
    // through the document, which shows the handles.
    document.setSelected(1);
    QApplication::processEvents();
    if (window.handle(Handle::SE)->isHidden()) {
        state.SkipWithError("selecting the label showed no handles");
        return;
    }
    DragHandle* handle = window.handle(Handle::SE);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 2));
    const QPoint pressed = handle->pos() + QPoint(2, 2);

    std::vector<double> samples;
    std::vector<int> widths;
    int step = 0;
    for (auto _ : state) {
        // Alternate between two sizes, so every move changes the control.
        const QPoint target = pressed + (step++ % 2 == 0 ? QPoint(9, 9) : QPoint(1, 1));
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseMove(handle, target - handle->pos());
        QApplication::processEvents();  // the surface's repaint
        const auto end = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        widths.push_back(window.control(1)->width());
    }
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(2, 2));
    if (samples.empty()) return;
    // Every move must have resized the control, or nothing was measured.
    for (std::size_t i = 1; i < widths.size(); ++i) {
        if (widths[i] == widths[i - 1]) {
            state.SkipWithError("a move left the control's size unchanged");
            return;
        }
    }
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2), samples.end());
    const double median = samples[samples.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["ratio_to_2ms"] = median / kBudgetMs;
    std::printf("handle drag move, 256 components: median %.3f ms, %.2fx the %.1f ms budget (%zu moves)\n", median,
                median / kBudgetMs, kBudgetMs, samples.size());
    window.setCloseAllowed(true);
}
BENCHMARK(HandleDragMove)->Unit(benchmark::kMillisecond)->Iterations(500);

}  // namespace
}  // namespace formsmith

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    formsmith::qtplatform::prepareApplication();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
