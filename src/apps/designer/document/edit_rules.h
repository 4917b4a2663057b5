// The rules of the designer's property and page commands that depend on no
// widget: how a typed name, number or colour is judged, and what adding,
// deleting and moving a page or changing a tab position does to the
// component table. The popup menus, the Project menu and the Properties
// window all go through them, so each path gives the same project.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/project_model.h"
#include "core/script/script_vocabulary.h"

namespace formsmith {

// The open project as the undo commands keep it: the model and the tab
// position of every component within its own container.
struct DocumentState {
    ProjectModel model;
    std::vector<int> tabPositions;

    bool operator==(const DocumentState&) const = default;
};

// The checks of a new component name, in the order they are made.
enum class NameCheck { Ok, Length, Characters, InUse };

// Judges `name` for entry `index` (1-based): 1 to 20 characters, only the
// letters A to Z (either case) and digits (a digit may come first), and no
// other component named alike regardless of letter case. The component
// itself is not compared, so "LABEL1" for Label1 is fine.
NameCheck checkComponentName(const ProjectModel& model, int index, std::string_view name);

// "Names must be 1 to 20 characters long.", "Only letters and numbers allowed
// in names." and "The name "X" is already being used by another component.";
// empty for Ok.
std::string nameCheckMessage(NameCheck check, std::string_view name);

// The integer an input box's text gives: decimal with an optional sign, or
// "$" and hexadecimal digits (the project text's spelling); empty otherwise.
std::optional<std::int32_t> integerFromText(std::string_view text);

// A radio group's columns from typed text: not a number gives 1; the group
// holds 1 to 16.
std::int32_t columnsFromText(std::string_view text);
std::int32_t clampColumns(std::int64_t columns);

// A spin edit's limit from typed text: not a number gives 0 (no limit).
std::int32_t limitFromText(std::string_view text);

// A spin edit's value from typed text, as the spin edit itself reads its
// field: not a number gives the lower limit; then held within the limits.
std::int32_t spinValueFromText(const ComponentRecord& record, std::string_view text);

// The page tabs' width from typed text, or the message that refuses it (not
// an integer, or negative); a refused width changes nothing.
struct TabWidthInput {
    std::optional<std::int32_t> width;
    std::string error;
};
TabWidthInput tabWidthFromText(std::string_view text);

// Sets the lower (`upper` false) or upper limit and clamps the value again
// the way the running form does (equal limits mean none; the lower limit wins
// when the two are the wrong way round), so Save and reopen keep the value.
void setSpinLimit(ComponentRecord& record, bool upper, std::int32_t limit);

// Items set from an editor: the first one is selected for a combo box and a
// radio group when there is one, none when the list is empty.
void setItems(ComponentRecord& record, std::vector<std::string> items);

// The number of components in `page`'s container (-1: the window).
int containerCount(const ProjectModel& model, std::int32_t page);

// Moves entry `index` (1-based) to tab position `position` of its container,
// corrected into 0 .. count - 1; the entries between shift by one.
void moveTabPosition(DocumentState& state, int index, int position);

// Appends a page captioned `caption`. The first page takes every component
// of the window, keeping left, top and tab position.
void addPage(ProjectModel& model, std::string caption);

enum class PageDeletion { Deleted, NoPages, PageNotEmpty };

// Deletes page `index`. The last page gives its components back to the
// window; otherwise a page that still holds a component is not deleted.
// The components of later pages follow their page down.
PageDeletion deletePage(ProjectModel& model, int index);

// Moves page `from` to position `to` (both within the pages); the pages
// between shift by one and every component keeps its page.
void movePage(ProjectModel& model, int from, int to);

}  // namespace formsmith
