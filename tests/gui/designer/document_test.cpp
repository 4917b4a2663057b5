// The design document: component table bookkeeping, tab positions and the
// project text written in tab order.
#include <gtest/gtest.h>

#include "apps/designer/app/designer_project.h"
#include "apps/designer/document/design_document.h"
#include "apps/designer/document/design_model.h"
#include "core/project/project_reader.h"
#include "formkit/form_builder.h"

namespace formsmith {
namespace {

ComponentRecord component(ComponentKind kind, const std::string& name, int page = -1) {
    ComponentRecord record;
    record.kind = kind;
    record.name = name;
    record.page = page;
    return record;
}

TEST(DesignDocument, RemovingAnEntryMovesLaterEntriesDownAndCompactsTabPositions) {
    DesignDocument document;
    for (const char* name : {"A", "B", "C", "D", "E"}) document.placeComponent(component(ComponentKind::Label, name));
    document.setSelected(4);
    document.deleteComponent(2);
    ASSERT_EQ(document.model().components.size(), 4u);
    EXPECT_EQ(document.model().components[1].name, "C");
    EXPECT_EQ(document.tabPositions(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(document.selected(), 3);  // D moved down with its entry
}

TEST(DesignDocument, ProjectTextListsComponentsByTabPositionAcrossPages) {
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

TEST(DesignDocument, EqualTabPositionsAreWrittenInTableOrder) {
    // Components on different pages share tab positions; more than sixteen
    // of them, so a sort that does not keep equal keys in table order shows
    // it. Placed page by page round (interleaved) or page after page (blocks).
    const struct {
        std::size_t pages;
        std::size_t count;
        bool interleaved;
    } cases[] = {{2, 17, true}, {2, 24, true}, {3, 30, true}, {2, 18, false}, {3, 33, false}, {4, 64, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, " << c.count << " components"
                                        << (c.interleaved ? ", interleaved" : ", in blocks"));
        const std::size_t perPage = c.count / c.pages + 1;
        const auto pageOf = [&](std::size_t i) { return c.interleaved ? i % c.pages : i / perPage; };
        ProjectModel model;
        for (std::size_t p = 0; p < c.pages; ++p) model.pages.push_back("Page" + std::to_string(p));
        for (std::size_t i = 0; i < c.count; ++i)
            model.components.push_back(
                component(ComponentKind::Label, "C" + std::to_string(i), static_cast<int>(pageOf(i))));
        DesignDocument document;
        document.reset(model);
        for (std::size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(document.tabPosition(static_cast<int>(i) + 1),
                      static_cast<int>(c.interleaved ? i / c.pages : i % perPage));
        // Each tab position in turn, and within it the entries holding it in
        // table order.
        std::vector<std::string> expected;
        for (std::size_t tab = 0; expected.size() < c.count; ++tab)
            for (std::size_t i = 0; i < c.count; ++i)
                if (document.tabPosition(static_cast<int>(i) + 1) == static_cast<int>(tab))
                    expected.push_back("C" + std::to_string(i));
        const ReadResult read = readProjectText(document.projectText(), ReadOptions{ReaderMode::Designer});
        ASSERT_TRUE(read.ok()) << read.error;
        std::vector<std::string> written;
        for (const ComponentRecord& record : read.model.components) written.push_back(record.name);
        EXPECT_EQ(written, expected);
    }
}

}  // namespace
}  // namespace formsmith

namespace formsmith {
namespace {

std::string textOf(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text.append(line).append("\r\n");
    return text;
}

TEST(DesignDocument, OpenedComponentsStartFromTheirCreationSettings) {
    // Blocks without name, size or caption keep what creation gave them; a
    // radio group keeps only the items of the text.
    const std::string text = textOf({"control=form", "width=300", "height=200", "control=label", "page=-1",
                                     "control=radiogroup", "page=-1", "line=Yes", "control=checkbox", "page=-1",
                                     "name=Label2", "width=50", "control=label", "page=-1", "caption=Total"});
    const designer::DesignerRead read = designer::readDesignerProject(text);
    ASSERT_TRUE(read.ok()) << read.error;
    DesignDocument document;
    document.open(read.model, read.changed());
    const auto& c = document.model().components;
    ASSERT_EQ(c.size(), 4u);
    const struct {
        const char* name;
        int width;
        int height;
        const char* caption;
    } expected[] = {{"Label1", 41, 16, "label"},
                    {"Radiogroup1", 185, 105, "RadioGroup"},
                    {"Label2", 50, 17, "Checkbox"},  // names from the text are taken as they are
                    {"Label3", 41, 16, "Total"}};
    for (std::size_t i = 0; i < c.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c[i].name, expected[i].name);
        EXPECT_EQ(c[i].width, expected[i].width);
        EXPECT_EQ(c[i].height, expected[i].height);
        EXPECT_EQ(c[i].caption, expected[i].caption);
    }
    EXPECT_EQ(c[1].lines, std::vector<std::string>{"Yes"});
    EXPECT_EQ(c[1].itemIndex, 0);
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.undoStack()->count(), 0);
    // What the command-line compiler writes is what Save gives after Open.
    EXPECT_EQ(designer::designerProjectText(read), document.projectText());
}

TEST(DesignDocument, SavedTextReadsBackToTheSameText) {
    DesignDocument document;
    ProjectModel model = newProjectModel();
    model.pages = {"One"};
    for (ComponentKind kind : {ComponentKind::Memo, ComponentKind::SpinEdit, ComponentKind::ComboBox}) {
        ComponentRecord record = designDefaults(kind);
        record.page = 0;
        record.name = generateName(model, 0, kind);
        model.components.push_back(record);
    }
    model.components[0].lines = {"first", "", "third"};
    model.components[1].minValue = 1;
    model.components[1].maxValue = 9;
    model.components[1].value = 5;
    document.reset(model);
    const std::string saved = document.projectText();
    DesignDocument reopened;
    reopened.open(designer::readDesignerProject(saved).model, false);
    EXPECT_EQ(reopened.projectText(), saved);
}

TEST(DesignDocument, SelectionFollowsItsEntryAndClearsWhenItGoes) {
    DesignDocument document;
    for (const char* name : {"A", "B", "C"}) document.placeComponent(component(ComponentKind::Label, name));
    document.setSelected(2);
    document.deleteComponent(1);
    EXPECT_EQ(document.selected(), 1);
    document.undo();  // A comes back before B
    EXPECT_EQ(document.selected(), 2);
    EXPECT_EQ(document.model().components[1].name, "B");
    document.deleteComponent(2);
    EXPECT_EQ(document.selected(), 0);
    document.setSelected(7);  // no such entry
    EXPECT_EQ(document.selected(), 0);
}

}  // namespace
}  // namespace formsmith
