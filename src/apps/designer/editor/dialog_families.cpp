// The DialogFamily table.
#include "apps/designer/editor/dialog_families.h"

namespace formsmith {

namespace {

using F = DialogFamily;
using V = DialogVia;
using K = FieldKind;
using L = ChoiceList;

// Variable fields preset to "v00" and have no choice list.
constexpr FieldSpec variable(const char* caption, const char* name) { return {caption, name, K::Variable, L::None, "v00"}; }
// Value fields preset to empty text.
constexpr FieldSpec value(const char* caption, const char* name) { return {caption, name, K::Value, L::None, ""}; }
// Choice fields name their list and may carry a preset, as the GoToIf row does with "=" for Test
// and "number" for Type.
constexpr FieldSpec choice(const char* caption, const char* name, ChoiceList list, const char* fresh = "") {
    return {caption, name, K::Choice, list, fresh};
}

// clang-format off
const DialogRow kRows[] = {
    {F::NoParameters, V::Nothing},
    {F::Variable, V::ParameterDialog, "Var1Form", nullptr, nullptr, true, nullptr,
     {variable("Variable", "ComboBox1")}, 1},
    {F::Value, V::ParameterDialog, "ValVar1Form", nullptr, nullptr, true, nullptr,
     {value("Value/Variable", "ComboBox1")}, 1},
    {F::VariableValue, V::ParameterDialog, "ValVar2Form", nullptr, nullptr, true, nullptr,
     {variable("Destination Variable", "ComboBox1"), value("Value/Variable", "ComboBox2")}, 2},
    {F::VariableStartLength, V::ParameterDialog, "ValVar3Form", nullptr, nullptr, true, nullptr,
     {variable("Destination", "ComboBox1"), value("Start", "ComboBox2"), value("Length", "ComboBox3")}, 3},
    {F::GetProperty, V::ParameterDialog, "GetCompForm", "GetComponent",
     "Assign value of component property to destination variable", false, nullptr,
     {variable("Destination Variable", "ComboBox1"), choice("Component property", "ComboBox2", L::GetProperties)}, 2,
     FocusOn::OkButton, 1, "No component property selected"},
    {F::SetProperty, V::ParameterDialog, "SetCompForm", "SetComponent",
     "Set the property of the specified component", false, nullptr,
     {choice("Component property", "ComboBox1", L::SetProperties), value("Value/Variable", "ComboBox2")}, 2,
     FocusOn::OkButton, 0, "No component property selected"},
    {F::GoToLabel, V::ParameterDialog, "GotoForm", "GoTo", nullptr, false, nullptr,
     {choice("Label:", "ComboBox1", L::Labels)}, 1,
     FocusOn::FirstField, 0, "No label selected"},
    {F::GoToIf, V::ParameterDialog, "GoToIfForm", "GoToIf", nullptr, false, nullptr,
     {variable("If variable", "ComboBox1"), choice("Test", "ComboBox2", L::Tests, "="),
      choice("Type", "ComboBox3", L::Types, "number"), value("Value/Variable", "ComboBox4"),
      choice("Then goto label", "ComboBox5", L::Labels)}, 5,
     FocusOn::OkButton, 4, "No label selected", false, true},
    {F::SystemClock, V::ParameterDialog, "SysClockForm", "SystemClock", "Assign current clock setting to variable",
     false, nullptr,
     {variable("Variable", "ComboBox1"), choice("Clock setting", "ComboBox2", L::ClockSettings, "Year")}, 2},
    {F::Email, V::ParameterDialog, "EMForm", "ReportToEmail", nullptr, false, "Value/Variable",
     {value("To name:", "CB1"), value("To email:", "CB2"), {"Server:", "CB3", K::Value, L::None, "\"mail\""},
      value("From name:", "CB4"), value("From email:", "CB5"), value("Subject:", "CB6")}, 6,
     FocusOn::FirstField, -1, nullptr, true},
    {F::ListBox, V::ParameterDialog, "LBoxForm", nullptr, nullptr, false, nullptr,
     {choice("ListBox Component", "ComboBox1", L::ListBoxes)}, 1,
     FocusOn::FirstField, 0, nullptr},
    {F::MailProgram, V::ParameterDialog, "DEMForm", "DefaultEmailProgram", nullptr, false, nullptr,
     {value("Mailto:", "cb1"), value("Subject:", "cb2"), value("Body:", "cb3")}, 3,
     FocusOn::FirstField, -1, nullptr, true},
    {F::ScriptName, V::ScriptName},
    {F::LabelPrompt, V::LabelPrompt},
    {F::RemarkPrompt, V::RemarkPrompt},
    {F::FileNamePrompt, V::FileNamePrompt},
    {F::PublicKeyFile, V::PublicKeyFile},
};
// clang-format on

}  // namespace

// The span covers the whole table in its written order, one row per family.
std::span<const DialogRow> dialogRows() { return kRows; }

// Linear search that returns the first row with this family. A family with no row gets kRows[0],
// whose via is Nothing, so the caller writes the bare command name.
const DialogRow& dialogRow(DialogFamily family) {
    for (const DialogRow& row : kRows)
        if (row.family == family) return row;
    return kRows[0];
}

}  // namespace formsmith
