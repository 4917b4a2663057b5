// One widget factory for the design surface and the runtime: which widget
// stands for each component kind, and how a component record's properties
// are applied to it in the order the project text gave them.
#pragma once

#include <QWidget>

#include "core/project/project_model.h"

namespace formsmith {

// Creates the control of `kind` with its creation settings, at 0,0 on
// `parent`: FormLabel, FormEdit, FormMemo, QPushButton, QCheckBox,
// FormListBox, FormComboBox, FormRadioGroup or FormSpinEdit.
QWidget* createControl(ComponentKind kind, QWidget* parent);

struct ApplyOptions {
    // A list or combo box of width or height 0 is a hidden list that scripts
    // use as storage; the runtime hides it, the design surface shows it.
    bool hideEmptyLists = true;
};

// Replays `record.keyOrder` on `control` (made by createControl for the
// record's kind): geometry, captions, fonts, flags, the n-th "line" key
// appending record.lines[n], and so on. The record's name becomes the
// control's objectName. Signals the control emits while it is filled (a
// check box checked, the first radio button selected) reach whoever is
// connected; callers that bind events decide what those mean.
void applyProperties(QWidget* control, const ComponentRecord& record, const ApplyOptions& options = {});

// Applies one key of `record` to `control`; `lineIndex` is the position in
// record.lines of a Line key. applyProperties calls this for every key.
void applyProperty(QWidget* control, const ComponentRecord& record, ComponentKey key, std::size_t lineIndex,
                   const ApplyOptions& options = {});

// The items of a list box, combo box or radio group; empty for other kinds.
QStringList controlItems(const QWidget* control);

}  // namespace formsmith
