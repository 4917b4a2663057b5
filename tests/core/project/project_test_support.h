// Helpers for the project tests: readable failure output for models and a few
// builders for expected components.
#pragma once

#include "core/project/component_kinds.h"
#include "core/project/project_model.h"

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace formsmith {

// Builds expected file text with every line followed by CR LF, the last included; an empty list
// gives an empty string.
inline std::string joinCrLf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text.append(line).append("\r\n");
    return text;
}

// Prints each string quoted inside braces, for example { "a" "" } for the list {"a", ""}. Quotes
// inside a string are not escaped.
inline void printStrings(std::ostream& os, const std::vector<std::string>& list) {
    os << "{";
    for (const std::string& s : list) os << " \"" << s << "\"";
    os << " }";
}

// Lets gtest show which field of a model differs.
inline void PrintTo(const ComponentRecord& c, std::ostream* os) {
    *os << componentKindInfo(c.kind).keyword << "(kind " << static_cast<int>(c.kind) << ") page=" << c.page
        << " name=\"" << c.name << "\" event=\"" << c.event << "\" ltwh=" << c.left << "," << c.top << "," << c.width
        << "," << c.height << " caption=\"" << c.caption << "\" font=\"" << c.fontName << "\"/" << c.fontHeight
        << " color=" << c.color << " bold=" << c.bold << " align=" << static_cast<int>(c.align) << " text=\"" << c.text
        << "\" readOnly=" << c.readOnly << " scroll=" << static_cast<int>(c.scrollBars) << " checked=" << c.checked
        << " columns=" << c.columns << " itemIndex=" << c.itemIndex << " min/max/value=" << c.minValue << "/"
        << c.maxValue << "/" << c.value << " lines=";
    printStrings(*os, c.lines);
    *os << " keys={";
    // Printing keyOrder by key name lets a failing round trip show which key the reader met out of
    // order.
    for (const ComponentKey key : c.keyOrder) *os << " " << componentKeyName(key);
    *os << " }";
}

// gtest finds this PrintTo overload by argument-dependent lookup in formsmith. A failed EXPECT_EQ
// on two models then prints every form field, page, script and component instead of raw bytes.
inline void PrintTo(const ProjectModel& m, std::ostream* os) {
    const FormSettings& f = m.form;
    *os << "\nform " << f.width << "x" << f.height << " caption=\"" << f.caption << "\" tab=" << f.tabWidth
        << " events=\"" << f.startEvent << "\",\"" << f.exitEvent << "\",\"" << f.pageEvent
        << "\" decimal=" << (f.decimal ? std::to_string(*f.decimal) : std::string("none")) << " has=" << f.hasWidth
        << f.hasHeight << f.hasCaption << "\npages=";
    printStrings(*os, m.pages);
    for (const ScriptRecord& s : m.scripts) {
        *os << "\nscript \"" << s.name << "\" ";
        printStrings(*os, s.lines);
    }
    for (const ComponentRecord& c : m.components) {
        *os << "\n";
        PrintTo(c, os);
    }
    *os << "\n";
}

// A component as the reader creates it from a "page" line.
inline ComponentRecord readComponent(ComponentKind kind, std::int32_t page) {
    ComponentRecord c;
    c.kind = kind;
    c.page = page;
    // keyOrder holds Page alone; a test expecting further keys must append them in text order.
    c.keyOrder = {ComponentKey::Page};
    return c;
}

}  // namespace formsmith
