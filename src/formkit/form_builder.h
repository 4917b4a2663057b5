// Builds an order form's pages and controls from a project model, for the
// runtime (controls as the customer uses them) or for the design surface
// (the same controls in their design-time settings).
#pragma once

#include <QWidget>

#include <vector>

#include "core/project/project_model.h"
#include "formkit/control_factory.h"

namespace formsmith {

class PageControl;

// Creates the design-time control of `kind` on `parent`.
QWidget* createDesignControl(ComponentKind kind, QWidget* parent);

// Makes a design-time control show `record`: every key of its kind goes
// through the same setter as at run time, in design-time mode. Safe to call
// again after any change of the record; what already matches is left
// alone, so calling it on every mouse move of a drag stays cheap.
void syncDesignControl(QWidget* control, const ComponentRecord& record);

// The control for `record` on `parent` in `mode`.
QWidget* buildControl(const ComponentRecord& record, QWidget* parent, BuildMode mode);

struct BuiltForm {
    std::vector<QWidget*> pages;     // one tab sheet per project page
    std::vector<QWidget*> controls;  // controls[i] stands for model.components[i]
};

// Appends the model's pages to `pages` (shown when there are any) and
// builds every component on its page, or on `container` when its page is
// -1. Window settings (size, caption) are left to the caller.
BuiltForm buildForm(const ProjectModel& model, QWidget* container, PageControl* pages, BuildMode mode);

}  // namespace formsmith
