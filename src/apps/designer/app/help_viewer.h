// The designer's help: the HTML pages installed in help/ beside the programs,
// shown in a browser window of its own with back, forward and home, and the
// page each menu's help context number stands for.
#pragma once

#include <QString>
#include <QWidget>

#include <span>

class QTextBrowser;
class QToolButton;

namespace formsmith::designer {

// The page and anchor that explain the menu carrying help context `context`.
struct HelpTopic {
    int context;
    const char* page;
    const char* anchor;
};

inline constexpr const char* kHelpContentsPage = "index.html";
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

private:
    QString m_folder;
    QTextBrowser* m_browser;
    QToolButton* m_back;
    QToolButton* m_forward;
    QToolButton* m_home;
};

}  // namespace formsmith::designer
