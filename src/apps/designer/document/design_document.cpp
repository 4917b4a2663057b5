// The open project and the bookkeeping that keeps its component table, tab
// positions and selection consistent while undo commands change it.
#include "apps/designer/document/design_document.h"

#include <algorithm>

#include "apps/designer/document/design_model.h"

namespace formsmith {

DesignDocument::DesignDocument(QObject* parent) : QObject(parent) {
    connect(&m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

void DesignDocument::reset(ProjectModel model) {
    m_undo.clear();
    m_model = std::move(model);
    m_tabPositions = appendedTabPositions(m_model);
    m_selected = 0;
    m_undo.setClean();
    ++m_resets;
    emit modelReset();
    emit componentsChanged();
    emit formChanged();
    emit selectionChanged(0);
}

void DesignDocument::load(ProjectModel read) { reset(prepareOpenedModel(std::move(read))); }

void DesignDocument::setSelected(int index) {
    if (index < 0 || index > static_cast<int>(m_model.components.size())) index = 0;
    if (index == m_selected) return;
    m_selected = index;
    emit selectionChanged(index);
}

int DesignDocument::tabPosition(int index) const {
    if (index < 1 || index > static_cast<int>(m_tabPositions.size())) return 0;
    return m_tabPositions[static_cast<std::size_t>(index - 1)];
}

std::string DesignDocument::projectText() const { return buildProjectText(m_model, m_tabPositions); }

void DesignDocument::insertComponent(int index, const ComponentRecord& record, int tab) {
    const auto count = static_cast<int>(m_model.components.size());
    index = std::clamp(index, 1, count + 1);
    const auto inContainer =
        static_cast<int>(std::count_if(m_model.components.begin(), m_model.components.end(),
                                       [&](const ComponentRecord& c) { return c.page == record.page; }));
    if (tab < 0 || tab > inContainer) tab = inContainer;
    for (std::size_t i = 0; i < m_model.components.size(); ++i)
        if (m_model.components[i].page == record.page && m_tabPositions[i] >= tab) ++m_tabPositions[i];
    const auto at = static_cast<std::ptrdiff_t>(index - 1);
    m_model.components.insert(m_model.components.begin() + at, record);
    m_tabPositions.insert(m_tabPositions.begin() + at, tab);
    if (m_selected >= index) ++m_selected;
    emit componentInserted(index);
    emit componentsChanged();
}

void DesignDocument::removeComponent(int index) {
    if (index < 1 || index > static_cast<int>(m_model.components.size())) return;
    const auto at = static_cast<std::size_t>(index - 1);
    const auto page = m_model.components[at].page;
    const int tab = m_tabPositions[at];
    m_model.components.erase(m_model.components.begin() + static_cast<std::ptrdiff_t>(at));
    m_tabPositions.erase(m_tabPositions.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t i = 0; i < m_model.components.size(); ++i)
        if (m_model.components[i].page == page && m_tabPositions[i] > tab) --m_tabPositions[i];
    const bool wasSelected = m_selected == index;
    if (wasSelected)
        m_selected = 0;
    else if (m_selected > index)
        --m_selected;
    emit componentRemoved(index);
    emit componentsChanged();
    if (wasSelected) emit selectionChanged(0);
}

void DesignDocument::replaceComponent(int index, const ComponentRecord& record) {
    if (index < 1 || index > static_cast<int>(m_model.components.size())) return;
    m_model.components[static_cast<std::size_t>(index - 1)] = record;
    emit componentChanged(index);
}

void DesignDocument::setFormSize(int width, int height) {
    m_model.form.width = width;
    m_model.form.height = height;
    m_model.form.hasWidth = true;
    m_model.form.hasHeight = true;
    emit formChanged();
}

}  // namespace formsmith
