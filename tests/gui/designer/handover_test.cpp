// A later start hands a project over while the running designer asks the
// merchant something: the answer still lands in the project it was asked
// for, and the handed-over project opens untouched once the dialog closes.
// The hand-over comes through the real socket of the single instance.
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUuid>

#include <cctype>
#include <functional>
#include <ostream>

#include "apps/designer/app/designer_project.h"
#include "apps/designer/app/properties_window.h"
#include "apps/designer/app/single_instance.h"
#include "apps/designer/surface/design_window.h"
#include "tests/gui/designer/app_test_support.h"

namespace formsmith::test {
namespace {

constexpr char kProjectA[] =
    "control=form\r\ncaption=Shop A\r\nwidth=400\r\nheight=300\r\n"
    "control=label\r\npage=-1\r\nname=Label1\r\ncaption=Total\r\nleft=8\r\ntop=8\r\n"
    "control=listbox\r\npage=-1\r\nname=ListBox1\r\nleft=8\r\ntop=40\r\nwidth=120\r\nheight=80\r\nline=Tea\r\n"
    "control=script\r\nname=Sum\r\nline=Assign(v01,\"1\")\r\n";
constexpr char kProjectB[] =
    "control=form\r\ncaption=Shop B\r\nwidth=420\r\nheight=320\r\n"
    "control=label\r\npage=-1\r\nname=Label1\r\ncaption=Sum\r\nleft=16\r\ntop=8\r\n"
    "control=listbox\r\npage=-1\r\nname=ListBox1\r\nleft=16\r\ntop=40\r\nwidth=120\r\nheight=80\r\nline=Coffee\r\n";

// How a dialog is opened (with the project open) and answered; `inA` is a
// line the answer puts into project A's text.
struct DialogCase {
    const char* what;
    std::function<void(designer::MainWindow&)> open;
    std::function<void(QWidget*)> answer;
    const char* inA;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.what; }

ModalAnswerer::Answer typeAnswer(const QString& text) {
    return [text](QWidget* modal) {
        auto* box = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(box, nullptr) << modal->metaObject()->className();
        box->setTextValue(text);
        box->accept();
    };
}

void pressOk(QWidget* modal) {
    auto* ok = modal->findChild<QPushButton*>("OkButton");
    ASSERT_NE(ok, nullptr) << modal->metaObject()->className();
    ok->click();
}

// Runs `item` of the popup menu of component `index`, as a right click and
// a choice do, and closes the menu afterwards.
std::function<void(designer::MainWindow&)> menuItem(int index, const char* item) {
    return [index, item](designer::MainWindow& window) {
        DesignWindow* surface = window.designWindow();
        emit surface->componentMenuRequested(index, surface->mapToGlobal(QPoint(12, 12)));
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000));
        QWidget* popup = QApplication::activePopupWidget();
        auto* action = popup->findChild<QAction*>(item);
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
        if (QWidget* open = QApplication::activePopupWidget()) open->close();
    };
}

std::function<void(designer::MainWindow&)> projectItem(const char* item) {
    return [item](designer::MainWindow& window) {
        auto* action = window.findChild<QAction*>(item);
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    };
}

// The Items button of the Properties window with the list box selected.
void propertiesItems(designer::MainWindow& window) {
    window.document()->setSelected(2);
    auto* button = window.propertiesWindow()->findChild<QPushButton*>("property_line");
    ASSERT_NE(button, nullptr);
    button->click();
}

// In the script editor: ReportClear inserted into the shown script (it asks
// for nothing more), then the editor closed.
void insertReportClear(QWidget* editor) {
    auto* commands = editor->findChild<QListWidget*>("ListBox1");
    auto* scripts = editor->findChild<QComboBox*>("ComboBox1");
    ASSERT_NE(commands, nullptr);
    ASSERT_NE(scripts, nullptr);
    const auto found = commands->findItems("ReportClear", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    commands->setCurrentItem(found.first());
    // A project without scripts (the replaced one) has nothing to insert into.
    if (scripts->count() > 0) editor->findChild<QAbstractButton*>("InsertBtn")->click();
    qobject_cast<QDialog*>(editor)->accept();
}

const DialogCase kDialogCases[] = {
    {"Project/Form caption", projectItem("Title1"), typeAnswer("Typed for A"), "caption=Typed for A"},
    {"Project/Startup script", projectItem("Startupscript1"),
     [](QWidget* modal) {
         auto* names = modal->findChild<QComboBox*>("ComboBox1");
         ASSERT_NE(names, nullptr);
         names->setEditText("StartA");
         pressOk(modal);
     },
     "startevent=StartA"},
    {"Project/Decimal separator", projectItem("Decimalseparator1"),
     [](QWidget* modal) {
         const auto choices = modal->findChildren<QRadioButton*>();
         ASSERT_EQ(choices.size(), 2);
         choices.at(1)->click();
         pressOk(modal);
     },
     "decimal=1"},
    {"Label/Name", menuItem(1, "Name1"), typeAnswer("TotalA"), "name=TotalA"},
    {"Label/Caption", menuItem(1, "Caption1"), typeAnswer("Due"), "caption=Due"},
    {"Label/Colour", menuItem(1, "Color2"),
     [](QWidget* modal) {
         auto* red = modal->findChild<QAbstractButton*>("SwatchRed");
         ASSERT_NE(red, nullptr);
         red->click();
         pressOk(modal);
     },
     "color=$0000FF"},
    {"Label/Typeface", menuItem(1, "Typeface1"),
     [](QWidget* modal) {
         auto* list = modal->findChild<QListWidget*>("ListBox1");
         ASSERT_NE(list, nullptr);
         const auto found = list->findItems("Courier New", Qt::MatchExactly);
         list->setCurrentRow(found.isEmpty() ? list->count() - 1 : list->row(found.first()));
         pressOk(modal);
     },
     "fontname="},
    {"ListBox/Items", menuItem(2, "Items1"),
     [](QWidget* modal) {
         auto* memo = modal->findChild<QPlainTextEdit*>("Memo1");
         ASSERT_NE(memo, nullptr);
         memo->setPlainText("Cocoa");
         pressOk(modal);
     },
     "line=Cocoa"},
    {"Properties window/Items", propertiesItems,
     [](QWidget* modal) {
         auto* memo = modal->findChild<QPlainTextEdit*>("Memo1");
         ASSERT_NE(memo, nullptr);
         memo->setPlainText("Juice");
         pressOk(modal);
     },
     "line=Juice"},
    {"Project/Script editor", projectItem("Scripteditor1"), insertReportClear, "line=ReportClear"},
};

class HandOverTest : public DesignerAppTest, public ::testing::WithParamInterface<DialogCase> {
protected:
    void SetUp() override {
        qputenv("FORMSMITH_INSTANCE_KEY", QUuid::createUuid().toString(QUuid::Id128).toUtf8());
        DesignerAppTest::SetUp();
        ASSERT_TRUE(m_instance.listen());
        QObject::connect(&m_instance, &designer::SingleInstance::activationRequested, &window(),
                         &designer::MainWindow::activateFromOtherStart);
        writeBytes(path("A.fss"), kProjectA);
        writeBytes(path("B.fss"), kProjectB);
        // B's text as the designer holds it when B is opened untouched.
        window().openProjectFile(path("B.fss"));
        m_textOfB = document().projectText();
        window().openProjectFile(path("A.fss"));
        ASSERT_EQ(window().projectFileName(), path("A.fss"));
        ASSERT_EQ(document().componentCount(), 2) << document().projectText();
        ASSERT_FALSE(document().isModified());
    }
    void TearDown() override {
        DesignerAppTest::TearDown();
        QLocalServer::removeServer(designer::SingleInstance::serverPath());
        qunsetenv("FORMSMITH_INSTANCE_KEY");
    }

    // What a later `formsmith B.fss` sends, through the real socket; returns
    // once the running designer has read it.
    void handOverB() {
        QLocalSocket socket;
        socket.connectToServer(designer::SingleInstance::serverPath());
        ASSERT_TRUE(socket.waitForConnected(3000));
        socket.write(designer::SingleInstance::encodeArguments({path("B.fss")}));
        ASSERT_TRUE(socket.waitForBytesWritten(3000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window().waitingProject().isEmpty(); }, 5000));
        socket.disconnectFromServer();
    }

    designer::SingleInstance m_instance;
    std::string m_textOfB;
};

TEST_P(HandOverTest, TheAnswerLandsInTheProjectItWasAskedForAndTheOtherOpensUntouched) {
    const DialogCase& c = GetParam();
    SeenBox prompt;
    m_answers.then([&](QWidget* modal) {
        handOverB();
        // The dialog still asks about A; nothing has been opened under it.
        EXPECT_EQ(window().projectFileName(), path("A.fss"));
        EXPECT_EQ(window().waitingProject(), path("B.fss"));
        c.answer(modal);
    });
    // The hand-over opens B once the dialog is closed: A, changed by the
    // answer, is saved first.
    m_answers.then(clickButton(QMessageBox::Yes, &prompt));
    c.open(window());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().projectFileName() == path("B.fss"); }, 5000));
    EXPECT_EQ(prompt.text, "Save changes to A.fss?");
    EXPECT_TRUE(readBytes(path("A.fss")).contains(c.inA)) << readBytes(path("A.fss")).toStdString();
    EXPECT_EQ(readBytes(path("B.fss")), QByteArray(kProjectB));
    EXPECT_EQ(document().projectText(), m_textOfB);
    EXPECT_FALSE(document().isModified());
    EXPECT_TRUE(window().waitingProject().isEmpty());
}

// Should a project be replaced under an open dialog all the same, its
// answer is dropped rather than applied to the other project.
TEST_P(HandOverTest, AnAnswerForAReplacedProjectIsDropped) {
    const DialogCase& c = GetParam();
    m_answers.then([&](QWidget* modal) {
        QByteArray bytes = kProjectB;
        document().open(
            designer::readDesignerProject(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))
                .model,
            false);
        c.answer(modal);
    });
    c.open(window());
    EXPECT_EQ(document().projectText(), m_textOfB);
    EXPECT_FALSE(document().isModified());
}

// The dialogs the menus and the Properties window share open over the
// window whose command asks.
TEST_F(HandOverTest, ADialogOpensOverTheWindowThatAsks) {
    const struct {
        const char* what;
        std::function<void(designer::MainWindow&)> open;
        QWidget* over;
    } cases[] = {
        {"the Properties window's Items", propertiesItems, window().propertiesWindow()},
        {"the list box menu's Items", menuItem(2, "Items1"), window().designWindow()},
        {"the Properties window's Items again", propertiesItems, window().propertiesWindow()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* parent = nullptr;
        m_answers.then([&](QWidget* modal) {
            parent = modal->parentWidget();
            modal->findChild<QPushButton*>("CancelButton")->click();
        });
        c.open(window());
        EXPECT_EQ(parent, c.over);
    }
}

INSTANTIATE_TEST_SUITE_P(EachDialog, HandOverTest, ::testing::ValuesIn(kDialogCases),
                         [](const ::testing::TestParamInfo<DialogCase>& param) {
                             std::string name;
                             for (const char ch : std::string(param.param.what))
                                 if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                             return name;
                         });

}  // namespace
}  // namespace formsmith::test
