// The design document: component table bookkeeping, tab positions and the
// project text written in tab order.
#include <gtest/gtest.h>

#include "apps/designer/document/design_document.h"
#include "core/project/project_reader.h"

namespace formsmith {
namespace {

ComponentRecord component(ComponentKind kind, const std::string& name, int page = -1)
{
    ComponentRecord record;
    record.kind = kind;
    record.name = name;
    record.page = page;
    return record;
}

TEST(DesignDocument, RemovingAnEntryMovesLaterEntriesDownAndCompactsTabPositions)
{
    DesignDocument document;
    for (const char* name : {"A", "B", "C", "D", "E"})
        document.insertComponent(static_cast<int>(document.model().components.size()) + 1,
                                 component(ComponentKind::Label, name));
    document.setSelected(4);
    document.removeComponent(2);
    ASSERT_EQ(document.model().components.size(), 4u);
    EXPECT_EQ(document.model().components[1].name, "C");
    EXPECT_EQ(document.tabPositions(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(document.selected(), 3);  // D moved down with its entry
}

TEST(DesignDocument, ProjectTextListsComponentsByTabPositionAcrossPages)
{
    // Table order A(page 0), B(page 0), C(page 1): tab positions 0, 1, 0, so
    // the text interleaves the pages as A, C, B.
    ProjectModel model;
    model.pages = {"One", "Two"};
    model.components = {component(ComponentKind::Label, "A", 0), component(ComponentKind::Label, "B", 0),
                        component(ComponentKind::Label, "C", 1)};
    DesignDocument document;
    document.reset(model);
    EXPECT_EQ(document.tabPositions(), (std::vector<int>{0, 1, 0}));
    const ReadResult read = readProjectText(document.projectText(), ReadOptions{ReaderMode::Designer});
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.model.components.size(), 3u);
    EXPECT_EQ(read.model.components[0].name, "A");
    EXPECT_EQ(read.model.components[1].name, "C");
    EXPECT_EQ(read.model.components[2].name, "B");
    EXPECT_FALSE(document.isModified());
}

}  // namespace
}  // namespace formsmith
