// Which label names each input control of a form, the way a customer who
// sees the form pairs them: screen readers announce the control by it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/project/project_model.h"

namespace formsmith {

// How far a label beside a control may reach into it, and how far a label
// above may stand off it: labels are laid out by eye and sized by their
// font, so a few pixels either way are noise, not intent.
inline constexpr int kLabelOverlapSlack = 8;
inline constexpr int kLabelAboveMaxGap = 12;
inline constexpr int kLabelLeftEdgeSlack = 12;

// True for the kinds a label names: edit, memo, list box, combo box and spin
// edit. Buttons, check boxes and radio groups carry their own captions.
bool isLabelledKind(ComponentKind kind);

// A label caption as it is spoken: each "&" that marks a mnemonic left out,
// "&&" read as one "&".
std::string stripMnemonic(std::string_view caption);

// The accessible name of every component, by position in `components`:
// for an input control, the caption of its label; empty for every other
// component and for an input control without a label.
//
// The label is one on the same page (or the form itself) that is not empty
// once its mnemonic is left out and
//   - stands left of the control on its row: the two overlap vertically,
//     the label starts left of the control and ends no further than
//     kLabelOverlapSlack into it, and no other focusable control lies
//     between them; the nearest such label wins; else
//   - stands just above it: it ends at most kLabelAboveMaxGap above the
//     control (or reaches kLabelOverlapSlack into it), its left edge within
//     kLabelLeftEdgeSlack of the control's, no focusable control between
//     them; the nearest such label wins.
// A control without such a label is named by its component name, split into
// words where a lower-case letter meets a capital or a digit, or a digit a
// capital ("PreviewList" reads "Preview List", "Qty2Box" "Qty 2 Box"), so a screen reader still tells it from
// its neighbours.
std::vector<std::string> pairLabels(const std::vector<ComponentRecord>& components);

// The same pairing as positions: for each input control the position of the
// label that names it, -1 for every other component and for an input control
// without a label (which pairLabels names by its component name).
std::vector<int> pairLabelPositions(const std::vector<ComponentRecord>& components);

// The fallback name of a control without a label.
std::string spokenComponentName(std::string_view name);

}  // namespace formsmith
