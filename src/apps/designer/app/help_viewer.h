// The designer's help: the HTML pages installed in help/ beside the programs,
// shown in a browser window of its own with back, forward and home, a
// contents list, and a find bar for the page shown; and the page each menu's
// help context number stands for.
#pragma once

#include <QString>
#include <QWidget>

#include <span>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace formsmith::designer {

// The page and anchor that explain the menu carrying help context `context`.
struct HelpTopic {
    int context;
    const char* page;
    const char* anchor;
};

inline constexpr const char* kHelpContentsPage = "index.html";
// The script editor's Help button: the script language's page.
inline constexpr int kScriptEditorHelpContext = 700;
// The View menu: the Properties window's section of the design window's page.
inline constexpr int kPropertiesHelpContext = 550;
// A component's right-click menu: the property commands' section.
inline constexpr int kComponentMenuHelpContext = 450;
inline constexpr const char* kHelpFolderName = "help";

// Every help context number the designer's menus carry, with its topic.
std::span<const HelpTopic> helpTopics();

// The topic for `context`; nullptr when no page explains it.
const HelpTopic* helpTopicFor(int context);

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    // Shows the pages of `folder`; Home is its contents page.
    explicit HelpViewer(const QString& folder, QWidget* parent = nullptr);

    QString folder() const { return m_folder; }
    // Shows `page` of the folder: a file name with an optional "#anchor".
    void showPage(const QString& page);
    void goHome();

    QTextBrowser* browser() const { return m_browser; }
    QTreeWidget* contents() const { return m_contents; }

    // Finds `text` in the page shown, from the selection on (backwards with
    // `backwards`), wrapping round once; false when the page does not hold it.
    bool find(const QString& text, bool backwards = false);

private:
    void fillContents();
    void followPage();
    void findFromBar(bool backwards);

    QString m_folder;
    QTextBrowser* m_browser;
    QTreeWidget* m_contents;
    QLineEdit* m_findText;
    QLabel* m_findResult;
    QToolButton* m_back;
    QToolButton* m_forward;
    QToolButton* m_home;
};

}  // namespace formsmith::designer
