// One widget factory for the design surface and the runtime: which widget
// stands for each component kind and which of its signals is the user's
// action, and how a component record's keys are put on it.
#pragma once

#include <QWidget>

#include <functional>

#include "core/project/project_model.h"

namespace formsmith {

// Creates the control of `kind` with its creation settings, at 0,0 on
// `parent`: FormLabel, FormEdit, FormMemo, QPushButton, QCheckBox,
// FormListBox, FormComboBox, FormRadioGroup or FormSpinEdit.
QWidget* createControl(ComponentKind kind, QWidget* parent);

// Connects the signal by which the user acts on `control` (made by
// createControl for `kind`): an edit or memo the focus leaves, a button
// clicked, a check box toggled, a list item or drop-down item the user
// chose, a radio group's or spin edit's change. `handler` runs in
// `context`. False for a label, which has no such action.
bool connectUserEvent(QWidget* control, ComponentKind kind, QObject* context, const std::function<void()>& handler);

struct ApplyOptions {
    // A list or combo box of width or height 0 is a hidden list that scripts
    // use as storage; the runtime hides it, the design surface shows it.
    bool hideEmptyLists = true;
    // The design surface's controls: edits and memos stay read-only whatever
    // the record says, and a spin edit shows the record's value as it is.
    bool designTime = false;
};

// Replays `record.keyOrder` on `control` (made by createControl for the
// record's kind): geometry, captions, fonts, flags, the lines, and so on,
// each key in the order the text gave it (a spin edit's value meets the
// limits set before it). The record's name becomes the
// control's objectName. Signals the control emits while it is filled (a
// check box checked, the first radio button selected) reach whoever is
// connected; callers that bind events decide what those mean.
void applyProperties(QWidget* control, const ComponentRecord& record, const ApplyOptions& options = {});

// Puts the record's value of `key` on `control`, replacing what the control
// showed: a Line key sets all of record.lines as the items or memo lines,
// Bold sets the label's weight either way. Applying a key again after the
// record changed shows the change. applyProperties calls this per key.
void applyProperty(QWidget* control, const ComponentRecord& record, ComponentKey key, const ApplyOptions& options = {});

// The items of a list box, combo box or radio group; empty for other kinds.
QStringList controlItems(const QWidget* control);

}  // namespace formsmith
