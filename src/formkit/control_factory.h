// One widget factory for the design surface and the runtime: which widget
// stands for each component kind and which of its signals is the user's
// action, and how a component record's keys are put on it.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "core/project/project_model.h"

namespace formsmith {

// What a control or tab shows of a project text: its first 64 KiB, cut at a
// character boundary, as a caption a script sets; the project keeps the
// whole text.
QString shownProjectText(const std::string& text);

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

// Who the controls are for.
enum class BuildMode {
    // The customer: keys replayed in the order the project text gave them,
    // a list or combo box of width or height 0 hidden (scripts use such a
    // list as storage).
    Runtime,
    // The merchant on the design surface: the label is a focusable panel of
    // a fixed size (a FormLabel without auto-size), edits and memos stay
    // read-only whatever the record says, a spin edit shows the record's
    // value as it is, empty lists stay visible.
    Design,
};

// Replays `record.keyOrder` on `control` (made by createControl for the
// record's kind): geometry, captions, fonts, flags, the lines, and so on,
// each key in the order the text gave it (a spin edit's value meets the
// limits set before it). The record's name becomes the
// control's objectName. Signals the control emits while it is filled (a
// check box checked, the first radio button selected) reach whoever is
// connected; callers that bind events decide what those mean.
void applyProperties(QWidget* control, const ComponentRecord& record, BuildMode mode = BuildMode::Runtime);

// Puts the record's value of `key` on `control`, replacing what the control
// showed: a Line key sets all of record.lines as the items or memo lines,
// Bold sets the label's weight either way. Applying a key again after the
// record changed shows the change. applyProperties calls this per key.
void applyProperty(QWidget* control, const ComponentRecord& record, ComponentKey key,
                   BuildMode mode = BuildMode::Runtime);

// The items of a list box, combo box or radio group; empty for other kinds.
QStringList controlItems(const QWidget* control);

}  // namespace formsmith
