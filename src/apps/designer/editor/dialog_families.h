// How the script editor obtains each DialogFamily's parameters: one row per
// family naming its dialog (or prompt, key file or script-name dialog), the
// dialog's fields in tab order with their fresh presets, its fixed texts,
// focus and the check its Ok makes.
#pragma once

#include <array>
#include <span>

#include "core/script/command_table.h"

namespace formsmith {

// Where a family's line comes from.
enum class DialogVia {
    Nothing,          // the bare command name
    ParameterDialog,  // a ParameterDialog built from the row
    ScriptName,       // the script-name dialog
    LabelPrompt,      // "Label" / "Enter a goto label name:"
    RemarkPrompt,     // "Remark" / "Enter a remark:"
    FileNamePrompt,   // "ReportToFile" / "Default filename:"
    PublicKeyFile,    // the key file chosen in "Select public key file"
};

enum class FieldKind {
    Variable,  // v00..v99, nothing typed
    Value,     // v00..v99 or typed text, written between double quotes
    Choice,    // one of a list, nothing typed
};

// The entries of a choice field.
enum class ChoiceList {
    None,
    Tests,          // "=", "<>", ">", ">=", "<", "<="
    Types,          // "number", "string"
    ClockSettings,  // "Year" .. "Second"
    Labels,         // the working lines' labels, sorted
    GetProperties,  // readable Name.word entries, sorted
    SetProperties,  // settable Name.word entries, sorted
    ListBoxes,      // the list boxes in component order, the first chosen
};

struct FieldSpec {
    const char* caption = nullptr;
    const char* objectName = nullptr;
    FieldKind kind = FieldKind::Variable;
    ChoiceList list = ChoiceList::None;
    // The field as insertion presets it, written as a parameter: "v00", "",
    // "\"mail\"" (typed text), "=".
    const char* fresh = "";
};

enum class FocusOn { FirstField, OkButton };

struct DialogRow {
    DialogFamily family;
    DialogVia via;
    const char* objectName = nullptr;  // the dialog's, for tests and screenshots
    // The caption; nullptr when the caller sets the command's name.
    const char* caption = nullptr;
    // The maroon text under the fields: fixed, or the command's dialog help
    // when `helpLabel` is set.
    const char* explanation = nullptr;
    bool helpLabel = false;
    const char* heading = nullptr;  // above the fields
    std::array<FieldSpec, 6> fields{};
    int fieldCount = 0;
    FocusOn focus = FocusOn::FirstField;
    // The field Ok requires chosen, -1 for none, and the error it shows
    // (nullptr: the dialog stays open without a word).
    int requiredField = -1;
    const char* requiredMessage = nullptr;
    // Ok puts the typed values between double quotes in their own fields.
    bool quoteTypedOnOk = false;
    // The buttons come before the fields in the tab order.
    bool buttonsFirst = false;
};

// Every family's row.
std::span<const DialogRow> dialogRows();
const DialogRow& dialogRow(DialogFamily family);

}  // namespace formsmith
