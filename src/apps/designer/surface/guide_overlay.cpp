// Each guide is a widget of its own, so it draws over the controls without
// any of them painting for it, and lets every mouse event through.
#include "apps/designer/surface/guide_overlay.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>

#include "apps/designer/surface/alignment_guides.h"
#include "apps/designer/surface/drag_handle.h"

namespace formsmith {

namespace {

// Magenta stands out from the black handles and the usual control colours.
const QColor kGuideColor(255, 0, 255);

class GuideLineWidget : public QWidget {
public:
    explicit GuideLineWidget(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("AlignmentGuide"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), kGuideColor);
    }
};

// The part of `guide` inside a container of `size`, or an empty rectangle.
QRect visiblePart(const GuideLine& guide, QSize size) {
    const int across = guide.vertical ? size.width() : size.height();
    const int along = guide.vertical ? size.height() : size.width();
    if (guide.at < 0 || guide.at >= across) return {};
    const int from = std::max(guide.from, 0);
    const int to = std::min(guide.to, along);
    if (from >= to) return {};
    return guide.vertical ? QRect(guide.at, from, 1, to - from) : QRect(from, guide.at, to - from, 1);
}

}  // namespace

GuideOverlay::GuideOverlay(QWidget* home) : QObject(home), m_home(home) {}

QWidget* GuideOverlay::line(std::size_t i) {
    // A line whose container went away went with it.
    if (i < m_lines.size() && !m_lines[i]) m_lines[i] = new GuideLineWidget(m_home);
    if (i == m_lines.size()) m_lines.emplace_back(new GuideLineWidget(m_home));
    return m_lines[i];
}

void GuideOverlay::show(Handle handle, int selected, const std::vector<QWidget*>& controls, const ProjectModel& model) {
    const std::size_t count = std::min(controls.size(), model.components.size());
    if (selected < 1 || static_cast<std::size_t>(selected) > count) {
        hide();
        return;
    }
    const auto boundsOf = [](const ComponentRecord& r) { return Bounds{r.left, r.top, r.width, r.height}; };
    const std::size_t self = static_cast<std::size_t>(selected - 1);
    QWidget* container = controls[self]->parentWidget();
    std::vector<Bounds> others;
    for (std::size_t i = 0; i < count; ++i)
        if (i != self && controls[i]->parentWidget() == container) others.push_back(boundsOf(model.components[i]));

    // Below the handles: under the lowest of them in the container.
    QWidget* lowestHandle = nullptr;
    for (QObject* child : container->children()) {
        if (auto* handleWidget = qobject_cast<DragHandle*>(child)) {
            lowestHandle = handleWidget;
            break;
        }
    }
    std::size_t shown = 0;
    for (const GuideLine& guide : alignmentGuides(handle, boundsOf(model.components[self]), others)) {
        const QRect part = visiblePart(guide, container->size());
        if (part.isEmpty()) continue;
        QWidget* widget = line(shown++);
        if (widget->parentWidget() != container) widget->setParent(container);
        widget->setGeometry(part);
        if (lowestHandle)
            widget->stackUnder(lowestHandle);
        else
            widget->raise();
        widget->show();
    }
    for (std::size_t i = shown; i < m_lines.size(); ++i)
        if (m_lines[i]) m_lines[i]->hide();
}

void GuideOverlay::hide() {
    for (const QPointer<QWidget>& widget : m_lines) {
        if (!widget) continue;
        if (widget->parentWidget() != m_home) widget->setParent(m_home);
        widget->hide();
    }
}

}  // namespace formsmith
