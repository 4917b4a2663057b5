// The alignment guides on the design surface: thin lines drawn while a
// handle is dragged, above the components and below the handles. They show
// alignment only; the bounds of the component are the drag's alone.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

#include "apps/designer/document/handle_geometry.h"
#include "core/project/project_model.h"

namespace formsmith {

class GuideOverlay : public QObject {
    Q_OBJECT
public:
    // The lines live on `home` while no guide shows, as the handles do, so
    // that rebuilding the pages never takes them along.
    explicit GuideOverlay(QWidget* home);

    // Shows the guides for a drag of `handle` on entry `selected` (1-based):
    // `controls[i]` shows `model.components[i]`, and only the components
    // whose controls share the selected one's container count.
    void show(Handle handle, int selected, const std::vector<QWidget*>& controls, const ProjectModel& model);
    void hide();

private:
    QWidget* line(std::size_t i);

    QWidget* m_home;
    std::vector<QPointer<QWidget>> m_lines;
};

}  // namespace formsmith
