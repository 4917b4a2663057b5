// The script editor's help pages.
#include "apps/designer/editor/script_editor_help.h"

#include "apps/designer/app/help_viewer.h"

namespace formsmith {

QString scriptEditorHelpPage(const QString& command) {
    // A chosen command's name becomes the anchor on the commands page, so "Assign" gives
    // "commands.html#Assign".
    if (!command.isEmpty()) return QStringLiteral("commands.html#") + command;
    // With no command, both the page and the anchor come from the script editor's registered help
    // topic.
    const designer::HelpTopic* topic = designer::helpTopicFor(designer::kScriptEditorHelpContext);
    return QString("%1#%2").arg(topic->page, topic->anchor);
}

}  // namespace formsmith
