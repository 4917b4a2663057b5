// The script editor on long scripts: showing a script, inserting a line and
// deleting one, each with the check that follows every change, for a
// 1,000-line and a 10,000-line script; the editor's check (which keeps each
// line's facts) alone after a one-line change of either; and the whole
// project's check after a one-line change of the 1,000-line script. Prints the medians and the ratios the
// goals name: 10,000 lines at most 10x 1,000 lines, and the check at most
// the cost of showing the script (ratio <= 1). Times are the thread's CPU
// time, from the call to the events it posted handled.
#include <QApplication>
#include <QListWidget>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "apps/designer/document/design_document.h"
#include "apps/designer/document/script_edits.h"
#include "apps/designer/editor/script_editor_window.h"
#include "core/script/script_check.h"
#include "core/script/script_check_cache.h"

namespace formsmith {
namespace {

// A script of `count` lines of every common shape: arithmetic, jumps to
// labels, text and component reads, remarks.
ProjectModel longScript(int count) {
    ProjectModel model;
    ComponentRecord edit;
    edit.kind = ComponentKind::Edit;
    edit.name = "Edit1";
    model.components.push_back(edit);
    ScriptRecord script{"Total", {}};
    const char* shapes[] = {"Assign(v01,\"5\")",      "Multiply(v01,v02)", "GetComponent(v02,Edit1.text)",
                            "GoToIf(v01,>,number,\"3\",L%d)", "Label(L%d)", "; remark %d",
                            "Append(v03,\" items\")", "Round(v01,\"2\")"};
    for (int i = 0; i < count; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, shapes[i % 8], i - i % 8 + 4);
        script.lines.emplace_back(line);
    }
    model.scripts.push_back(std::move(script));
    return model;
}

// The CPU time of this thread: on a machine shared with builds, wall time
// swings with every preemption and the long runs suffer most.
double threadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double medianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& measured) {
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QApplication::processEvents();
        const double start = threadMs();
        measured();
        QApplication::processEvents();
        samples.push_back(threadMs() - start);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

struct Figures {
    double show, insert, remove;
};

Figures measure(int lines, int runs) {
    DesignDocument document;
    document.reset(longScript(lines));
    ScriptEditorWindow editor(&document);
    editor.prepare();
    editor.show();
    QApplication::processEvents();
    auto* list = editor.findChild<QListWidget*>("ListBox2");
    Figures f{};
    f.show = medianMs(runs, [] {}, [&] { editor.prepare(); });
    f.insert = medianMs(
        runs, [&] { list->setCurrentRow(lines / 2, QItemSelectionModel::NoUpdate); },
        [&] { insertScriptLines(document, 0, lines / 2, {"Increment(v05,\"1\")"}); });
    f.remove = medianMs(
        runs,
        [&] {
            list->clearSelection();
            list->item(lines / 2)->setSelected(true);
        },
        [&] { editor.deleteLines(); });
    return f;
}

}  // namespace
}  // namespace formsmith

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 11;
    using namespace formsmith;
    const Figures small = measure(1000, runs);
    const Figures large = measure(10000, runs);
    const ProjectModel project = longScript(1000);
    ProjectModel changed = project;
    changed.scripts[0].lines[500] = "Increment(v05,\"1\")";
    const double check = medianMs(runs, [] {}, [&] { (void)checkScripts(changed, FindingLimits{}); });
    // The editor's check keeps each line's facts: it is measured after one
    // line changed, the change alternating between two texts.
    const auto keptCheck = [runs](int lines) {
        ProjectModel model = longScript(lines);
        ScriptCheckCache cache;
        (void)cache.check(model);
        std::string& line = model.scripts[0].lines[static_cast<std::size_t>(lines / 2)];
        const std::string texts[] = {"Increment(v05,\"1\")", line};
        int turn = 0;
        return medianMs(
            runs, [&] { line = texts[turn++ % 2]; }, [&] { (void)cache.check(model); });
    };
    const double keptSmall = keptCheck(1000);
    const double keptLarge = keptCheck(10000);
    std::printf("%-28s %12s %12s %8s %s\n", "measured", "1,000 lines", "10,000 lines", "ratio", "goal");
    const auto row = [](const char* name, double a, double b) {
        std::printf("%-28s %9.2f ms %9.2f ms %8.2f %s\n", name, a, b, b / a, b / a <= 10.0 ? "<= 10, met" : "<= 10, MISSED");
    };
    row("show the script", small.show, large.show);
    row("insert a line", small.insert, large.insert);
    row("delete a line", small.remove, large.remove);
    // No goal for this row: the script's labels past the hundredth are
    // flagged, so its findings grow from 50 to 2,300, and listing them is
    // most of the check.
    std::printf("%-28s %9.2f ms %9.2f ms %8.2f %s\n", "editor's check, 1 line", keptSmall, keptLarge,
                keptLarge / keptSmall, "(findings 50 -> 2,300)");
    std::printf("%-28s %9.2f ms beside showing the script %9.2f ms: ratio %.2f (%s)\n", "check after a 1-line change",
                check, small.show, check / small.show, check <= small.show ? "<= 1, met" : "<= 1, MISSED");
    std::printf("%-28s %9.2f ms beside showing the script %9.2f ms: ratio %.2f (%s)\n", "editor's check, 1 line",
                keptSmall, small.show, keptSmall / small.show, keptSmall <= small.show ? "<= 1, met" : "<= 1, MISSED");
    return 0;
}
