// What screen readers learn about an order form: each input control named by
// its label, spin edits as spin buttons with their limits, drop-down lists
// named by their label with the chosen item as value, and the window as a
// frame named by its caption.
#pragma once

#include <QAccessible>
#include <QString>
#include <QWidget>

#include <vector>

#include "core/project/project_model.h"

namespace formsmith {

// Puts the form's own accessible interfaces in place; safe to call often.
// The formkit controls that need them call it when they are made.
void installFormAccessibility();

// Gives every input control the name of its label by the core's label rule.
// `controls[i]` stands for `components[i]`; their geometry is read from the
// built controls, so labels count at the size they were drawn.
void nameControlsByLabels(const std::vector<ComponentRecord>& components, const std::vector<QWidget*>& controls);

// Exposes `window` as a frame named by its title rather than a filler.
void exposeAsFrame(QWidget* window);

// Tells screen readers that a label's text or a list's items changed while
// the window is shown, so they can speak a new total or preview.
void announceTextChange(QWidget* control);

// Tells screen readers that the value `control` shows changed to `value`
// (a spin edit stepped by its arrows or a script).
void announceValueChange(QWidget* control, const QVariant& value);

// Qt passes accessibility events on only while a screen reader listens;
// `observer`, when set, sees every event the two functions above send
// whether or not one does. Returns the observer it replaces.
using AnnouncementObserver = void (*)(QAccessibleEvent* event);
AnnouncementObserver setAnnouncementObserver(AnnouncementObserver observer);

}  // namespace formsmith
