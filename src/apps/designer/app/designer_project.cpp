// Opening a project text the way the designer builds it.
#include "apps/designer/app/designer_project.h"

#include "apps/designer/document/design_model.h"

namespace formsmith::designer {

ReadResult readDesignerProject(std::string_view text) {
    ReadResult result = readProjectText(text, ReadOptions{ReaderMode::Designer});
    // Open passes through New, whose window has these until the text says otherwise.
    const ProjectModel fresh = newProjectModel();
    FormSettings& form = result.model.form;
    if (!form.hasWidth) form.width = fresh.form.width;
    if (!form.hasHeight) form.height = fresh.form.height;
    if (!form.hasCaption) form.caption = fresh.form.caption;
    form.hasWidth = form.hasHeight = form.hasCaption = true;
    result.model = prepareOpenedModel(std::move(result.model));
    return result;
}

std::string designerProjectText(std::string_view text, std::string& error) {
    const ReadResult read = readDesignerProject(text);
    if (!read.ok()) {
        error = read.error;
        return {};
    }
    // Components of an opened project stand in the tab order they were read in.
    return buildProjectText(read.model, appendedTabPositions(read.model));
}

}  // namespace formsmith::designer
