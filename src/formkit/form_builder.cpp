// The form builder: the runtime replays the project text's keys, the design
// surface applies every key of a record through the same setters.
#include "formkit/form_builder.h"

#include "core/project/component_kinds.h"
#include "formkit/control_factory.h"
#include "formkit/list_controls.h"
#include "formkit/page_control.h"
#include "formkit/platform_qt.h"
#include "formkit/text_controls.h"

namespace formsmith {

QWidget* createDesignControl(ComponentKind kind, QWidget* parent) {
    QWidget* control = createControl(kind, parent);
    if (auto* label = qobject_cast<FormLabel*>(control)) {
        // A panel the merchant sizes, and selects like every other control.
        label->setAutoSize(false);
        label->setFocusPolicy(Qt::StrongFocus);
    }
    // The merchant sets these texts through the property commands; on the
    // surface they cannot be typed into.
    if (auto* edit = qobject_cast<FormEdit*>(control)) edit->setReadOnly(true);
    if (auto* memo = qobject_cast<FormMemo*>(control)) memo->setReadOnly(true);
    if (auto* group = qobject_cast<FormRadioGroup*>(control)) group->setFocusPolicy(Qt::StrongFocus);
    return control;
}

void syncDesignControl(QWidget* control, const ComponentRecord& record) {
    for (const ComponentKey key : componentKindInfo(record.kind).keys)
        applyProperty(control, record, key, BuildMode::Design);
}

QWidget* buildControl(const ComponentRecord& record, QWidget* parent, BuildMode mode) {
    if (mode == BuildMode::Design) {
        QWidget* control = createDesignControl(record.kind, parent);
        syncDesignControl(control, record);
        return control;
    }
    QWidget* control = createControl(record.kind, parent);
    applyProperties(control, record);
    return control;
}

BuiltForm buildForm(const ProjectModel& model, QWidget* container, PageControl* pages, BuildMode mode) {
    BuiltForm built;
    QStringList captions;
    captions.reserve(static_cast<qsizetype>(model.pages.size()));
    for (const std::string& caption : model.pages) captions << shownProjectText(caption);
    built.pages = pages->addPages(captions);
    if (!built.pages.empty()) pages->show();
    built.controls.reserve(model.components.size());
    for (const ComponentRecord& record : model.components) {
        QWidget* parent = container;
        if (record.page >= 0 && static_cast<std::size_t>(record.page) < built.pages.size())
            parent = built.pages[static_cast<std::size_t>(record.page)];
        built.controls.push_back(buildControl(record, parent, mode));
    }
    return built;
}

}  // namespace formsmith
