// Fuzzes the project text reader in both modes, and checks that what it read
// survives the writer: writing the model and reading it again gives the model.
// The script check runs on every model read: each finding names a script
// line that exists.
#include <algorithm>

#include "core/project/component_kinds.h"
#include "core/project/project_reader.h"
#include "core/project/project_writer.h"
#include "core/script/script_check.h"
#include "fuzz_support.h"

using namespace formsmith;

namespace {

// What the writer cannot carry over, made equal on both sides: the key order
// of a component follows the kind table once written, every form key is
// written (so the "has" flags all become true), an absent decimal key is
// written as 0, a label's event, which the reader stores, is not written
// because labels have no event (see ComponentKindInfo::hasEvent), and a spin
// edit's value, taken unclamped when the text gives it before the limits, is
// written after them and so comes back clamped.
ProjectModel comparable(ProjectModel model) {
    model.form.hasWidth = model.form.hasHeight = model.form.hasCaption = true;
    if (!model.form.decimal) model.form.decimal = 0;
    for (ComponentRecord& component : model.components) {
        component.keyOrder.clear();
        if (!componentKindInfo(component.kind).hasEvent) component.event.clear();
        component.value = clampSpinValue(component.value, component.minValue, component.maxValue);
    }
    return model;
}

void roundTrip(std::string_view text, ReaderMode mode) {
    const ReadResult first = readProjectText(text, {mode});
    const std::string written = writeProjectText(first.model);
    const ReadResult second = readProjectText(written, {mode});
    if (!second.ok()) fuzz::mismatch("written project text does not read back", second.error + "\n" + written);
    if (comparable(first.model) != comparable(second.model)) {
        fuzz::mismatch("project model changed through write and read", written);
    }
    // Once written, the text is a fixed point: writing again changes nothing
    // and reading again gives the same model, key order included.
    if (writeProjectText(second.model) != written) fuzz::mismatch("second write differs", written);
    const ReadResult third = readProjectText(written, {mode});
    if (!(third.model == second.model)) fuzz::mismatch("second read differs", written);
}

void checkScriptsOf(const ProjectModel& model) {
    for (const ScriptFinding& finding : checkScripts(model)) {
        if (finding.text.empty()) fuzz::mismatch("script finding without text", findingText(finding));
        if (finding.place != ScriptFinding::Place::Script) continue;
        // Scripts may share a name; the finding belongs to one of them.
        const bool inside = std::any_of(model.scripts.begin(), model.scripts.end(), [&](const ScriptRecord& script) {
            return script.name == finding.name && finding.line >= 1 &&
                   static_cast<std::size_t>(finding.line) <= script.lines.size();
        });
        if (!inside) {
            fuzz::mismatch("script finding outside the scripts", findingText(finding));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    roundTrip(text, ReaderMode::Runtime);
    roundTrip(text, ReaderMode::Designer);
    checkScriptsOf(readProjectText(text).model);
    return 0;
}
