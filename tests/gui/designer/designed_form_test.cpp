// Every property and page the designer edits reaches the order form: a
// project built through the designer's own commands is saved, read back as
// the designer opens it, and loaded into the running form's window (the
// code a compiled form runs on its payload), whose controls then show it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include "apps/designer/app/designer_project.h"
#include "apps/designer/document/component_edits.h"
#include "apps/designer/document/design_document.h"
#include "apps/designer/document/design_model.h"
#include "apps/designer/document/form_edits.h"
#include "apps/runtime/runtime_window.h"
#include "formkit/list_controls.h"
#include "formkit/page_control.h"
#include "formkit/platform_qt.h"
#include "formkit/spin_edit.h"
#include "formkit/text_controls.h"
#include "tests/support/gui/modal_answerer.h"

namespace formsmith {
namespace {

class DesignedFormTest : public ::testing::Test {
protected:
    void SetUp() override { document.reset(newProjectModel()); }

    int place(ComponentKind kind, int page = -1) {
        ComponentRecord record = designDefaults(kind);
        record.name = generateName(document.model(), 0, kind);
        record.page = page;
        record.left = 8;
        record.top = 8 + 30 * document.componentCount();
        return document.placeComponent(record);
    }

    // The saved text, reopened as the designer opens it and saved again,
    // loaded into a running form.
    void runSaved() {
        const std::string saved = document.projectText();
        const designer::DesignerRead reopened = designer::readDesignerProject(saved);
        ASSERT_TRUE(reopened.ok()) << reopened.error;
        EXPECT_EQ(designer::designerProjectText(reopened), saved) << "save, reopen and save again changed the text";
        form = std::make_unique<RuntimeWindow>();
        form->loadProjectText(saved);
    }

    template <typename T>
    T* control(const char* name) const {
        auto* found = qobject_cast<T*>(form->control(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // A box the form shows would stop the test; it is noted and answered.
    test::ModalAnswerer modals{test::Unanswered::AnswerBoxesOk};
    DesignDocument document;
    ComponentEdits edits{&document};
    std::unique_ptr<RuntimeWindow> form;
};

TEST_F(DesignedFormTest, ComponentPropertiesReachTheRunningForm) {
    const int label = place(ComponentKind::Label);
    edits.setCaption(label, "Total:");
    edits.setTypeface(label, QString("Courier New"));
    edits.setColour(label, "$0000FF");
    edits.setBold(label, true);
    edits.setAlignment(label, Alignment::Right);
    ASSERT_TRUE(edits.rename(label, "TotalLabel").isEmpty());

    const int edit = place(ComponentKind::Edit);
    edits.setText(edit, "4111 1111");
    edits.setReadOnly(edit, true);
    edits.setEventScript(edit, "CheckCard");

    const int memo = place(ComponentKind::Memo);
    edits.setLines(memo, {"first", "", "third"});
    edits.setScrollBars(memo, ScrollBars::Vertical);

    const int button = place(ComponentKind::Button);
    edits.setCaption(button, "&Send");
    const int check = place(ComponentKind::CheckBox);
    edits.setCaption(check, "Gift wrap");
    const int list = place(ComponentKind::ListBox);
    edits.setLines(list, {"Gnome", "Toadstool"});
    const int combo = place(ComponentKind::ComboBox);
    edits.setLines(combo, {"Post", "Courier", "Collect"});
    const int radio = place(ComponentKind::RadioGroup);
    edits.setCaption(radio, "Size");
    edits.setLines(radio, {"Small", "Medium", "Large"});
    edits.setColumns(radio, "3");
    const int spin = place(ComponentKind::SpinEdit);
    edits.setValue(spin, 15);
    edits.setLimit(spin, true, "10");
    edits.setLimit(spin, false, "12");  // the wrong way round: the lower limit wins

    runSaved();
    auto* shownLabel = control<FormLabel>("TotalLabel");
    ASSERT_NE(shownLabel, nullptr);
    EXPECT_EQ(shownLabel->caption(), "Total:");
    EXPECT_EQ(shownLabel->alignmentKind(), Alignment::Right);
    EXPECT_TRUE(shownLabel->font().bold());
    EXPECT_EQ(shownLabel->palette().color(shownLabel->foregroundRole()), QColor(255, 0, 0));
    EXPECT_EQ(document.component(label).fontName, "Courier New");

    auto* shownEdit = control<QLineEdit>("Edit1");
    ASSERT_NE(shownEdit, nullptr);
    EXPECT_EQ(shownEdit->text(), "4111 1111");
    EXPECT_TRUE(shownEdit->isReadOnly());

    auto* shownMemo = control<FormMemo>("Memo1");
    ASSERT_NE(shownMemo, nullptr);
    EXPECT_EQ(shownMemo->lines(), QStringList({"first", "", "third"}));
    EXPECT_EQ(shownMemo->scrollBarsKind(), ScrollBars::Vertical);

    EXPECT_EQ(control<QPushButton>("Button1")->text(), "&Send");
    EXPECT_EQ(control<QCheckBox>("Checkbox1")->text(), "Gift wrap");
    EXPECT_EQ(control<FormListBox>("Listbox1")->items(), QStringList({"Gnome", "Toadstool"}));
    auto* shownCombo = control<FormComboBox>("Combobox1");
    EXPECT_EQ(shownCombo->items(), QStringList({"Post", "Courier", "Collect"}));
    EXPECT_EQ(shownCombo->itemIndex(), 0);
    auto* shownRadio = control<FormRadioGroup>("Radiogroup1");
    EXPECT_EQ(shownRadio->title(), "Size");
    EXPECT_EQ(shownRadio->items(), QStringList({"Small", "Medium", "Large"}));
    EXPECT_EQ(shownRadio->columns(), 3);
    EXPECT_EQ(shownRadio->itemIndex(), 0);
    auto* shownSpin = control<FormSpinEdit>("Spinedit1");
    EXPECT_EQ(shownSpin->minimum(), 12);
    EXPECT_EQ(shownSpin->maximum(), 10);
    EXPECT_EQ(shownSpin->value(), 12);
    EXPECT_EQ(document.component(spin).value, 12);
    EXPECT_TRUE(modals.boxes.empty());
}

TEST_F(DesignedFormTest, FormSettingsPagesAndTabOrderReachTheRunningForm) {
    place(ComponentKind::Edit);  // Edit1, onto the first page once there is one
    document.addPage("Products");
    document.addPage("Details");
    document.addPage("Payment");
    place(ComponentKind::Edit, 0);  // Edit2
    place(ComponentKind::Edit, 2);  // Edit3
    document.movePage(2, 1);        // Payment, with Edit3, becomes page 1
    document.setPageCaption(2, "Your details");
    document.setTabOrder(2, 0);  // Edit2 before Edit1
    FormEdits settings(&document);
    settings.setCaption("Garden shop");
    EXPECT_EQ(settings.setTabWidth("90"), QString());
    document.changeScripts(
        [](std::vector<ScriptRecord>& scripts) {
            scripts.push_back({"Begin", {"Message(\"Hello\")"}});
        },
        "Add Script");
    settings.setScript(FormKey::StartEvent, "Begin");
    settings.setDecimal(1);

    runSaved();
    EXPECT_EQ(form->windowTitle(), "Garden shop");
    PageControl* pages = form->pageControl();
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), "Products");
    EXPECT_EQ(pages->tabText(1), "Payment");
    EXPECT_EQ(pages->tabText(2), "Your details");
    EXPECT_EQ(pages->tabWidth(), 90);
    EXPECT_EQ(form->control("Edit3")->parentWidget(), pages->widget(1));
    EXPECT_EQ(form->control("Edit1")->parentWidget(), pages->widget(0));
    // The tab order is the order of the text, which the running form creates
    // its controls in: Edit2, then Edit1 on page 0.
    const std::string text = document.projectText();
    EXPECT_LT(text.find("name=Edit2"), text.find("name=Edit1"));
    EXPECT_NE(text.find("startevent=Begin"), std::string::npos);
    EXPECT_NE(text.find("decimal=1"), std::string::npos);
    // The start script ran when the form was built.
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].text, "Hello");
}

}  // namespace
}  // namespace formsmith
