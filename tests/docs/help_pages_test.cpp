// The designer's help pages: every script command has its anchor on the
// command page and a working example; every example line is one the
// interpreter reads as the page says, written as the script editor writes
// it; and every link between the pages leads to a page and an anchor.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/script/command_table.h"
#include "core/script/evaluation.h"
#include "core/script/script_check.h"
#include "core/script/script_line.h"
#include "core/script/script_vocabulary.h"
#include "core/text/ascii_case.h"

namespace formsmith::test {
namespace {

// File name -> the page's HTML.
using Pages = std::map<std::string, std::string>;
using Problems = std::vector<std::string>;

// Both names are compared with keys of Pages, which are bare file names, so they must match the
// files' names on disk exactly.
const std::string kCommandPage = "commands.html";
const std::string kContentsPage = "index.html";
// Only a pre element with exactly this attribute, in this spelling and quoting, counts as a script
// example; any other pre is ignored.
constexpr std::string_view kScriptBlockOpen = "<pre class=\"script\">";

// Reads only the .html files directly in the folder, not in subfolders, and in binary mode so CR
// bytes and line counts stay as on disk; the map keeps the pages sorted by file name.
Pages readPages(const std::filesystem::path& folder) {
    Pages pages;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".html") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        pages[entry.path().filename().string()] = text.str();
    }
    return pages;
}

// The values of every attribute `attribute`="..." in the page.
std::vector<std::string> attributeValues(const std::string& html, std::string_view attribute) {
    std::vector<std::string> values;
    // The leading space keeps "name" from matching inside "data-name=" or "classname="; only
    // double-quoted values with no space around "=" are found, and the search resumes one byte
    // past each hit.
    const std::string key = " " + std::string(attribute) + "=\"";
    for (std::size_t at = html.find(key); at != std::string::npos; at = html.find(key, at + 1)) {
        const std::size_t start = at + key.size();
        const std::size_t end = html.find('"', start);
        // A value with no closing quote ends the scan, so no later attribute of the page is
        // collected.
        if (end == std::string::npos) break;
        values.push_back(html.substr(start, end - start));
    }
    return values;
}

// Names and ids are kept apart because a command's anchor must have both, while has() lets a link
// land on either.
struct Anchors {
    std::set<std::string> names;  // <a name="...">
    std::set<std::string> ids;    // id="..." on any element

    bool has(const std::string& anchor) const { return names.count(anchor) || ids.count(anchor); }
};

Anchors anchorsOf(const std::string& html) {
    Anchors anchors;
    for (std::string& value : attributeValues(html, "name")) anchors.names.insert(std::move(value));
    for (std::string& value : attributeValues(html, "id")) anchors.ids.insert(std::move(value));
    return anchors;
}

// Decodes the named entities in kNamed and decimal references such as "&#65;" to "A"; an "&" with
// no ";" within eight characters, an unknown name or a hex reference like "&#x3C;" is copied as
// written.
std::string decodeEntities(std::string_view text) {
    static const std::map<std::string, std::string, std::less<>> kNamed = {
        {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t semicolon = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
        // A distance of at most 8 limits the entity name between "&" and ";" to seven characters.
        if (semicolon != std::string_view::npos && semicolon - i <= 8) {
            const std::string_view name = text.substr(i + 1, semicolon - i - 1);
            if (const auto named = kNamed.find(name); named != kNamed.end()) {
                out += named->second;
                i = semicolon;
                continue;
            }
            const auto digit = [](char c) { return c >= '0' && c <= '9'; };
            if (name.size() > 1 && name[0] == '#' && std::all_of(name.begin() + 1, name.end(), digit)) {
                out += static_cast<char>(std::stoi(std::string(name.substr(1))));
                i = semicolon;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// raw is still HTML-escaped; blockProblems and scriptCheckProblems decode it before splitting it
// into lines.
struct ScriptBlock {
    std::string page;
    int firstLine = 0;  // line of the page the block starts on, 1-based
    std::string raw;    // the HTML between the tags
};

std::vector<ScriptBlock> scriptBlocks(const Pages& pages) {
    std::vector<ScriptBlock> blocks;
    for (const auto& [name, html] : pages) {
        // Each search resumes one byte past the last opening tag, so every block of a page is
        // found, in page order.
        for (std::size_t at = html.find(kScriptBlockOpen); at != std::string::npos;
             at = html.find(kScriptBlockOpen, at + 1)) {
            std::size_t start = at + kScriptBlockOpen.size();
            // A line break right after the opening tag is not part of the text.
            if (start < html.size() && html[start] == '\n') ++start;
            // An opening tag with no "</pre>" after it gives a block with empty raw, which
            // blockProblems then reports as an empty script block.
            const std::size_t end = html.find("</pre>", start);
            const int line = 1 + static_cast<int>(std::count(html.begin(), html.begin() + start, '\n'));
            blocks.push_back({name, line, html.substr(start, end == std::string::npos ? 0 : end - start)});
        }
    }
    return blocks;
}

// Splits only at LF, through getline: a final LF adds no empty line, and a CR before an LF stays
// at the end of the line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The count is the highest-numbered non-empty parameter, found by scanning down from
// kMaxParameters, so an empty one in front of a filled one still counts: "v01", "", "x" gives 3.
int givenParameters(const ParsedLine& parsed) {
    int count = kMaxParameters;
    while (count > 0 && parsed.parameter(count).empty()) --count;
    return count;
}

bool isQuoted(const std::string& p) { return p.size() >= 2 && p.front() == '"' && p.back() == '"'; }

// On top of isVariableReference, the second and third characters must be digits, as in "v01".
bool isVariable(const std::string& p) {
    return isVariableReference(p) && p[1] >= '0' && p[1] <= '9' && p[2] >= '0' && p[2] <= '9';
}

// What is wrong with parameter `p` in a position of `kind`; empty when fine.
std::string parameterProblem(ParameterKind kind, const std::string& p) {
    // Every kind has its case; the return after the switch is reached only for a value outside the
    // enumerators.
    switch (kind) {
    case ParameterKind::Target:
    case ParameterKind::TargetIn:
        return isVariable(p) ? "" : "is not a variable v00 to v99";
    case ParameterKind::Text:
    case ParameterKind::Numeric:
    case ParameterKind::TextOrNumber:
        // A bare word is read as itself, a bare number as 0: never meant in an example.
        return isVariable(p) || isQuoted(p) ? "" : "is neither a variable nor a quoted text";
    case ParameterKind::Raw:
        // A label or component path has to be written bare, so an empty or quoted one is reported.
        return p.empty() || p.front() == '"' ? "is not a bare word" : "";
    case ParameterKind::None:
    case ParameterKind::FreeText:
        return "";
    }
    return "";
}

// Prefixes a problem with "page:line: ", where index counts lines from the block's first line and
// 0 stands for the block as a whole.
std::string where(const ScriptBlock& block, int index) {
    return block.page + ":" + std::to_string(block.firstLine + index) + ": ";
}

// Problems of one example block; `used` collects the commands it runs.
Problems blockProblems(const ScriptBlock& block, std::set<std::string>& used) {
    Problems problems;
    // Any "<" left in the escaped HTML is either a tag or an unescaped comparison; the block is
    // reported once and none of its lines is checked.
    if (block.raw.find('<') != std::string::npos) {
        problems.push_back(where(block, 0) + "a script block holds a tag or an unescaped \"<\"");
        return problems;
    }
    const std::vector<std::string> lines = splitLines(decodeEntities(block.raw));
    if (lines.empty()) problems.push_back(where(block, 0) + "an empty script block");

    // A first pass gathers the labels in lower case, so a jump may go to a label defined later in
    // the block, and matching ignores ASCII case.
    std::set<std::string> labels;
    for (const std::string& line : lines) {
        const ParsedLine parsed = parseScriptLine(line);
        if (parsed.command == "label") labels.insert(toLowerAscii(parsed.parameter(1)));
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string at = where(block, static_cast<int>(i)) + "\"" + line + "\": ";
        const ParsedLine parsed = parseScriptLine(line);
        const CommandRow* row = findCommand(parsed.command);
        if (row == nullptr) {
            problems.push_back(at + "unknown command \"" + parsed.command + "\"");
            continue;
        }
        // An empty line that parses as a remark passes and does not count as a use; a non-empty
        // remark must begin with "; ".
        if (parsed.command == ";") {
            if (!line.empty() && line.rfind("; ", 0) != 0) problems.push_back(at + "a remark starts with \"; \"");
            if (!line.empty()) used.insert(std::string(row->name));
            continue;
        }
        // The table's spelling is recorded, not the line's, so "assign(...)" still counts as an
        // example of Assign while the canonical check reports its spelling.
        used.insert(std::string(row->name));
        const int count = givenParameters(parsed);
        // A count mismatch skips the remaining checks for the line, since the kinds checked below
        // are indexed by the row's parameter list.
        if (count != row->parameterCount()) {
            problems.push_back(at + std::string(row->name) + " takes " + std::to_string(row->parameterCount()) +
                               " parameters, the line gives " + std::to_string(count));
            continue;
        }
        // Only the first count parameters go into the line the script editor would write; any
        // difference from the decoded line, such as the command's case, a space after a comma or
        // text after the ")", is reported.
        const std::span<const std::string> given(parsed.parameters.data(), static_cast<std::size_t>(count));
        if (const std::string canonical = canonicalLine(row->name, given); canonical != line) {
            problems.push_back(at + "the script editor writes it as \"" + canonical + "\"");
        }
        for (int k = 1; k <= count; ++k) {
            // row->parameters is indexed from 0 while parsed.parameter counts from 1, hence k - 1.
            const std::string problem = parameterProblem(row->parameters[static_cast<std::size_t>(k - 1)].kind,
                                                         parsed.parameter(k));
            if (!problem.empty()) problems.push_back(at + "parameter " + std::to_string(k) + " " + problem);
        }
        // parsed.command is compared in lower case; the label is the first parameter of goto and
        // the fifth of gotoif, so "GoToIf(v01,<,number,v02,Top)" jumps to "Top".
        const int labelParameter = parsed.command == "goto" ? 1 : parsed.command == "gotoif" ? 5 : 0;
        if (labelParameter > 0 && !labels.count(toLowerAscii(parsed.parameter(labelParameter)))) {
            problems.push_back(at + "jumps to a label the example does not have");
        }
    }
    return problems;
}

// Every command has its anchor, as <a name="X" id="X">, on the command page.
Problems commandAnchorProblems(const Pages& pages) {
    // Without the command page this check gives only that one problem; otherwise each command
    // needs its exact name as both a name and an id attribute.
    const auto page = pages.find(kCommandPage);
    if (page == pages.end()) return {kCommandPage + " is missing"};
    const Anchors anchors = anchorsOf(page->second);
    Problems problems;
    for (const CommandRow& row : commandTable()) {
        const std::string name(row.name);
        if (!anchors.names.count(name) || !anchors.ids.count(name)) {
            problems.push_back(kCommandPage + " has no anchor named and with the id \"" + name + "\"");
        }
    }
    return problems;
}

// An anchor spelt like a command names a command exactly, and on the command
// page every anchor written with a capital is a command's.
Problems strayAnchorProblems(const Pages& pages) {
    // exact holds the table's spellings; byLowerCase is only looked up by lower-cased key to spot
    // an anchor that differs from a command just in case.
    std::set<std::string> exact;
    std::map<std::string, std::string> byLowerCase;
    for (const CommandRow& row : commandTable()) {
        exact.insert(std::string(row.name));
        byLowerCase[toLowerAscii(row.name)] = std::string(row.name);
    }
    Problems problems;
    for (const auto& [name, html] : pages) {
        const Anchors anchors = anchorsOf(html);
        std::set<std::string> all = anchors.names;
        all.insert(anchors.ids.begin(), anchors.ids.end());
        // An exact command name passes; an ASCII case variant such as "Goto" is reported on any
        // page, and on the command page so is any other anchor starting with A to Z, such as
        // "GetComponents".
        for (const std::string& anchor : all) {
            if (exact.count(anchor)) continue;
            const bool likeCommand = byLowerCase.count(toLowerAscii(anchor)) > 0;
            const bool capitalOnCommandPage = name == kCommandPage && !anchor.empty() && anchor[0] >= 'A' &&
                                              anchor[0] <= 'Z';
            if (likeCommand || capitalOnCommandPage) {
                problems.push_back(name + ": the anchor \"" + anchor + "\" names no command");
            }
        }
    }
    return problems;
}

// Every example line parses to a known command, as the editor writes it,
// with the parameters that command takes; every command has an example on
// the command page.
Problems exampleProblems(const Pages& pages) {
    Problems problems;
    std::set<std::string> usedOnCommandPage;
    std::set<std::string> usedElsewhere;
    for (const ScriptBlock& block : scriptBlocks(pages)) {
        // Blocks on every page get the same checks, but only uses on the command page count toward
        // each command having an example there.
        Problems found = blockProblems(block, block.page == kCommandPage ? usedOnCommandPage : usedElsewhere);
        problems.insert(problems.end(), found.begin(), found.end());
    }
    for (const CommandRow& row : commandTable()) {
        if (!usedOnCommandPage.count(std::string(row.name))) {
            problems.push_back(kCommandPage + " has no example that uses " + std::string(row.name));
        }
    }
    return problems;
}

// Every example passes the script check. An example is a fragment of a form:
// the components it names, the variables earlier lines would have filled and
// the scripts it runs are not in it, so only those three findings are let pass.
Problems scriptCheckProblems(const Pages& pages) {
    // A finding is dropped when its text contains any of these phrases, so they must match the
    // wording of checkScripts' messages.
    static const char* const kOutsideTheFragment[] = {
        "no component is named", "no line of any script writes it", "no script is named"};
    Problems problems;
    for (const ScriptBlock& block : scriptBlocks(pages)) {
        ProjectModel project;
        // Each block becomes a one-script project named "Example", decoded and split as in
        // blockProblems; finding.line counts from 1, so line - 1 maps it onto the page line.
        project.scripts.push_back({"Example", splitLines(decodeEntities(block.raw))});
        for (const ScriptFinding& finding : checkScripts(project)) {
            const bool outside = std::any_of(std::begin(kOutsideTheFragment), std::end(kOutsideTheFragment),
                                             [&](const char* text) { return finding.text.find(text) != std::string::npos; });
            if (!outside) problems.push_back(where(block, finding.line - 1) + finding.text);
        }
    }
    return problems;
}

// Every link to a page of the help leads to an existing page and anchor.
Problems linkProblems(const Pages& pages) {
    Problems problems;
    for (const auto& [name, html] : pages) {
        for (const std::string& link : attributeValues(html, "href")) {
            // Any link holding a colon is taken to lead outside the help and is not checked.
            if (link.find(':') != std::string::npos) continue;  // http:, mailto: go outside
            const std::size_t hash = link.find('#');
            const std::string page = hash == std::string::npos ? link : link.substr(0, hash);
            const std::string anchor = hash == std::string::npos ? "" : link.substr(hash + 1);
            // A link made only of "#anchor" has an empty page part and resolves to the page it
            // sits on.
            const auto target = pages.find(page.empty() ? name : page);
            if (target == pages.end()) {
                problems.push_back(name + ": the link \"" + link + "\" leads to no page");
            } else if (!anchor.empty() && !anchorsOf(target->second).has(anchor)) {
                problems.push_back(name + ": the link \"" + link + "\" leads to no anchor");
            }
        }
    }
    return problems;
}

// The contents page links every other page.
Problems contentsProblems(const Pages& pages) {
    const auto contents = pages.find(kContentsPage);
    if (contents == pages.end()) return {kContentsPage + " is missing"};
    std::set<std::string> linked;
    for (const std::string& link : attributeValues(contents->second, "href")) {
        // Only the part before "#" counts, so "commands.html#Assign" links commands.html; a link
        // with no "#" is kept whole.
        linked.insert(link.substr(0, link.find('#')));
    }
    Problems problems;
    for (const auto& [name, html] : pages) {
        if (name != kContentsPage && !linked.count(name)) problems.push_back(kContentsPage + " does not link " + name);
    }
    return problems;
}

// name also becomes the gtest instance name, so it may hold only letters, digits and underscores.
struct Check {
    const char* name;
    Problems (*run)(const Pages&);
};

void PrintTo(const Check& check, std::ostream* out) { *out << check.name; }

const Check kChecks[] = {
    {"CommandAnchors", commandAnchorProblems}, {"StrayAnchors", strayAnchorProblems},
    {"Examples", exampleProblems},             {"Links", linkProblems},
    {"Contents", contentsProblems},            {"ScriptCheck", scriptCheckProblems},
};

// Puts each problem on its own indented line for the failure message.
std::string joined(const Problems& problems) {
    std::string text;
    for (const std::string& problem : problems) text += "\n  " + problem;
    return text;
}

class HelpPagesCheck : public ::testing::TestWithParam<Check> {};

TEST_P(HelpPagesCheck, FindsNothingWrongInTheHelpPages) {
    // FORMSMITH_HELP_DIR is a macro naming the help folder; each check instance reads the pages
    // afresh.
    const Pages pages = readPages(FORMSMITH_HELP_DIR);
    // Requiring the contents page makes an empty or wrong folder fail here, instead of letting
    // checks that only loop over pages pass with nothing to look at.
    ASSERT_TRUE(pages.count(kContentsPage)) << FORMSMITH_HELP_DIR;
    const Problems problems = GetParam().run(pages);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:" << joined(problems);
}

INSTANTIATE_TEST_SUITE_P(Help, HelpPagesCheck, ::testing::ValuesIn(kChecks),
                         [](const ::testing::TestParamInfo<Check>& p) { return std::string(p.param.name); });

// The pages the designer's F1 opens keep their anchors.
TEST(HelpPages, MenuTopicsKeepTheirAnchors) {
    // has() accepts either a name or an id, so the topic anchor may be written either way.
    const Pages pages = readPages(FORMSMITH_HELP_DIR);
    const std::pair<std::string, std::string> kTopics[] = {{"lifecycle.html", "file-menu"},
                                                           {"surface.html", "component-menu"},
                                                           {"compile.html", "project-menu"},
                                                           {"index.html", "help-menu"}};
    for (const auto& [page, anchor] : kTopics) {
        SCOPED_TRACE(page + "#" + anchor);
        const auto found = pages.find(page);
        ASSERT_NE(found, pages.end());
        EXPECT_TRUE(anchorsOf(found->second).has(anchor));
    }
}

// A small set of pages that passes every check; each case below breaks it
// in one way and expects the check to say so.
Pages sound() {
    // Builds one heading anchor per command, then one script block with a line per command; the
    // Label row's bare "Top" gives the label that every jump in the block reaches.
    std::string commands = "<html><body>\n";
    for (const CommandRow& row : commandTable()) {
        const std::string name(row.name);
        commands += "<h2><a name=\"" + name + "\" id=\"" + name + "\"></a>" + name + "</h2>\n";
    }
    commands += "<pre class=\"script\">\n";
    for (const CommandRow& row : commandTable()) {
        if (row.name == "Remark") {
            commands += "; a remark\n";
            continue;
        }
        std::string line(row.name);
        for (int k = 1; k <= row.parameterCount(); ++k) {
            const ParameterInfo& info = row.parameters[static_cast<std::size_t>(k - 1)];
            const ParameterKind kind = info.kind;
            const bool component = row.name == "GetComponent" || row.name == "SetComponent";
            // Targets get v01 and a PublicKey role gets 128 "A"s, both tested before Raw; other
            // raw parameters get a component path or "Top", and all else the escaped quoted text
            // "1".
            std::string p = kind == ParameterKind::Target || kind == ParameterKind::TargetIn ? "v01"
                            : info.role == ParameterRole::PublicKey                          ? std::string(128, 'A')
                            : kind == ParameterKind::Raw ? (component ? "Edit1.text" : "Top")
                                                         : "&quot;1&quot;";
            line += (k == 1 ? "(" : ",") + p;
        }
        // A command without parameters is written bare, with no "()"; CommandWithoutExample relies
        // on "ReportToPrinter" standing alone on its line.
        commands += line + (row.parameterCount() > 0 ? ")" : "") + "\n";
    }
    commands += "</pre>\n<a href=\"index.html#help-menu\">Contents</a></body></html>\n";
    // The contents page holds the help-menu anchor that the command page links to, and links
    // commands.html so contentsProblems finds every page linked.
    return {{kContentsPage, "<a name=\"help-menu\" id=\"help-menu\"></a><a href=\"commands.html#Assign\">x</a>"},
            {kCommandPage, commands}};
}

struct BrokenCase {
    const char* name;
    std::function<void(Pages&)> breakIt;
    Problems (*check)(const Pages&);
    std::string expected;  // part of the problem the check reports
};

// ASSERT_NE returns only from this helper, not from the test; the fatal failure still marks the
// case failed when the text to replace is absent.
void replace(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

void addExample(Pages& pages, const std::string& lines) {
    // The block has no line break after its opening tag, so its first line is on the tag's own
    // page line.
    pages[kCommandPage] += "<pre class=\"script\">" + lines + "</pre>\n";
}

// Each case breaks the sound pages in one way; expected is a substring to find among the reported
// problems, so other problems may be reported too.
const BrokenCase kBrokenCases[] = {
    {"CommandPageMissing", [](Pages& p) { p.erase(kCommandPage); }, commandAnchorProblems, "commands.html is missing"},
    {"AnchorMissing",
     [](Pages& p) { replace(p[kCommandPage], "<a name=\"GoToIf\" id=\"GoToIf\">", "<a name=\"GoToIf\">"); },
     commandAnchorProblems, "\"GoToIf\""},
    {"AnchorMisspelt", [](Pages& p) { p[kCommandPage] += "<a name=\"GetComponents\"></a>"; }, strayAnchorProblems,
     "\"GetComponents\" names no command"},
    {"AnchorInTheWrongCase", [](Pages& p) { p[kContentsPage] += "<a name=\"Goto\"></a>"; }, strayAnchorProblems,
     "\"Goto\" names no command"},
    {"UnknownCommand", [](Pages& p) { addExample(p, "Frobnicate(v01)\n"); }, exampleProblems,
     "unknown command \"frobnicate\""},
    {"MissingParameter", [](Pages& p) { addExample(p, "Copy(v01,&quot;2&quot;)\n"); }, exampleProblems,
     "Copy takes 3 parameters, the line gives 2"},
    {"ExtraParameter", [](Pages& p) { addExample(p, "Assign(v01,&quot;1&quot;,v02)\n"); }, exampleProblems,
     "Assign takes 2 parameters, the line gives 3"},
    {"BlankAfterComma", [](Pages& p) { addExample(p, "Assign(v01, &quot;1&quot;)\n"); }, exampleProblems,
     "parameter 2 is neither a variable nor a quoted text"},
    {"TextAfterTheParameters", [](Pages& p) { addExample(p, "Assign(v01,&quot;1&quot;) now\n"); }, exampleProblems,
     "writes it as \"Assign(v01,\"1\")\""},
    {"CommandInLowerCase", [](Pages& p) { addExample(p, "assign(v01,&quot;1&quot;)\n"); }, exampleProblems,
     "writes it as \"Assign(v01,\"1\")\""},
    {"BareNumber", [](Pages& p) { addExample(p, "Increment(v01,5)\n"); }, exampleProblems,
     "parameter 2 is neither a variable nor a quoted text"},
    {"TargetNotAVariable", [](Pages& p) { addExample(p, "Assign(V01,&quot;1&quot;)\n"); }, exampleProblems,
     "parameter 1 is not a variable"},
    {"MissingLabel", [](Pages& p) { addExample(p, "GoTo(Nowhere)\n"); }, exampleProblems,
     "jumps to a label the example does not have"},
    {"UnescapedLessThan", [](Pages& p) { addExample(p, "GoToIf(v01,<,number,v02,Top)\nLabel(Top)\n"); },
     exampleProblems, "unescaped"},
    {"CommandWithoutExample",
     [](Pages& p) { replace(p[kCommandPage], "\nReportToPrinter\n", "\n"); }, exampleProblems,
     "no example that uses ReportToPrinter"},
    {"LinkToMissingPage", [](Pages& p) { p[kContentsPage] += "<a href=\"gone.html\">x</a>"; }, linkProblems,
     "\"gone.html\" leads to no page"},
    {"LinkToMissingAnchor", [](Pages& p) { p[kContentsPage] += "<a href=\"commands.html#Nothing\">x</a>"; },
     linkProblems, "\"commands.html#Nothing\" leads to no anchor"},
    {"PageNotInContents", [](Pages& p) { p["extra.html"] = "<html></html>"; }, contentsProblems,
     "does not link extra.html"},
    {"DuplicateLabel", [](Pages& p) { addExample(p, "Label(Top)\nLabel(top)\nGoTo(Top)\n"); },
     scriptCheckProblems, "label \"top\" is already in line"},
    {"BareNumberReadAsZero", [](Pages& p) { addExample(p, "Increment(v01,5)\n"); }, scriptCheckProblems,
     "5 reads as 0"},
};

void PrintTo(const BrokenCase& broken, std::ostream* out) { *out << broken.name; }

class BrokenHelpPages : public ::testing::TestWithParam<BrokenCase> {};

// Every check has to report nothing for sound(), so in each broken case below the problem found
// comes from that case's one change.
TEST(HelpPagesChecks, PassASoundSetOfPages) {
    const Pages pages = sound();
    for (const Check& check : kChecks) {
        SCOPED_TRACE(check.name);
        const Problems problems = check.run(pages);
        EXPECT_TRUE(problems.empty()) << joined(problems);
    }
}

// Each case starts from a fresh copy of sound() and passes when any reported problem contains the
// expected text.
TEST_P(BrokenHelpPages, AreReported) {
    Pages pages = sound();
    GetParam().breakIt(pages);
    const Problems problems = GetParam().check(pages);
    const std::string& expected = GetParam().expected;
    const bool reported = std::any_of(problems.begin(), problems.end(), [&expected](const std::string& problem) {
        return problem.find(expected) != std::string::npos;
    });
    EXPECT_TRUE(reported) << "expected \"" << GetParam().expected << "\" among:" << joined(problems);
}

INSTANTIATE_TEST_SUITE_P(Help, BrokenHelpPages, ::testing::ValuesIn(kBrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace formsmith::test
