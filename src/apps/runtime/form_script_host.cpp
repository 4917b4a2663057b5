// ScriptHost over the runtime window's widgets and dialogs.
#include "apps/runtime/form_script_host.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "apps/runtime/component_access.h"
#include "apps/runtime/email/email_dialog.h"
#include "apps/runtime/report_outputs.h"
#include "apps/runtime/runtime_window.h"
#include "core/block/report.h"
#include "formkit/accessibility.h"
#include "formkit/component_properties_qt.h"
#include "formkit/control_factory.h"
#include "formkit/message_box.h"
#include "formkit/platform_qt.h"

namespace formsmith {

using qtplatform::BoxKind;
using qtplatform::qstr;
using qtplatform::stdstr;

namespace {

BoxKind boxKindOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning:
        return BoxKind::Warning;
    case MessageKind::Error:
        return BoxKind::Error;
    case MessageKind::Information:
        return BoxKind::Information;
    }
    return BoxKind::Information;
}

}  // namespace

// The UserWait on the interpreter lasts for the whole modal box and ends when the function
// returns. boxParent() gives the window only once it is visible, so a box shown by the start
// script has no parent.
void FormScriptHost::messageBox(MessageKind kind, const std::string& text) {
    const UserWait wait(m_window.interpreter());
    qtplatform::showMessageBox(boxKindOf(kind), shownText(text), m_window.boxParent());
}

// Returns the answer of the Confirm box; the UserWait spans the box exactly as in messageBox.
bool FormScriptHost::confirmBox(const std::string& text) {
    const UserWait wait(m_window.interpreter());
    return qtplatform::showMessageBox(BoxKind::Confirm, shownText(text), m_window.boxParent());
}

// No UserWait is taken here, unlike messageBox and confirmBox; RuntimeWindow also calls this after
// a run has already ended in a fault.
void FormScriptHost::faultBox(const std::string& text) {
    qtplatform::showMessageBox(BoxKind::Fault, shownText(text), m_window.boxParent());
}

// The handle holds the entry's index in the component table, taken as the pointer's distance from
// the table's start: the third entry gives position 2. It is an index, not a pointer, so the later
// calls look the entry up again.
std::optional<ComponentHandle> FormScriptHost::findComponent(const std::string& name) {
    const RuntimeComponent* component = formsmith::findComponent(m_window.components(), name);
    if (!component) return std::nullopt;
    return ComponentHandle{static_cast<int>(component - m_window.components().data()), component->kind};
}

std::optional<std::string> FormScriptHost::getComponent(ComponentHandle component,
                                                        const ComponentPropertyInfo& property, std::int32_t index,
                                                        const std::string& targetText) {
    // at() throws std::out_of_range for a position outside the table rather than reading past it.
    const RuntimeComponent& entry = m_window.components().at(static_cast<std::size_t>(component.position));
    return readProperty(entry, property, index, targetText, propertyContext(entry));
}

void FormScriptHost::setComponent(ComponentHandle component, const ComponentPropertyInfo& property,
                                  const std::string& value, std::int32_t index) {
    const RuntimeComponent& entry = m_window.components().at(static_cast<std::size_t>(component.position));
    // Only when writeProperty reports a change does the component's own event script run, nested
    // inside the current run.
    if (writeProperty(entry, property, value, index, propertyContext(entry)))
        m_window.raiseControlEvent(component.position);
}

// An unknown name and a component that is neither a list box nor a combo box both give nullopt.
std::optional<std::vector<std::string>> FormScriptHost::listItems(const std::string& name) {
    const RuntimeComponent* component = formsmith::findComponent(m_window.components(), name);
    if (!component || (component->kind != ComponentKind::ListBox && component->kind != ComponentKind::ComboBox))
        return std::nullopt;
    std::vector<std::string> items;
    for (const QString& item : controlItems(component->control)) items.push_back(stdstr(item));
    return items;
}

// Forwards to RuntimeWindow::pageNumber, which gives 0 when the form has no pages.
int FormScriptHost::pageNumber() { return m_window.pageNumber(); }

void FormScriptHost::reportToClipboard(const std::string& text) { m_window.outputs().toClipboard(text); }

// The UserWait spans both the save dialog and the write. A ScriptFault from the write leaves this
// function after the wait has ended.
void FormScriptHost::reportToFile(const std::string& proposedName, const std::string& text) {
    const UserWait wait(m_window.interpreter());
    m_window.outputs().toFile(proposedName, text);
}

void FormScriptHost::reportToListBox(const std::string& name, const std::vector<std::string>& lines) {
    const RuntimeComponent* component = formsmith::findComponent(m_window.components(), name);
    // Unlike listItems, an unknown or unsuitable name is ignored here without any signal to the
    // script.
    if (!component || (component->kind != ComponentKind::ListBox && component->kind != ComponentKind::ComboBox)) return;
    QStringList items;
    for (const std::string& line : lines) items << qstr(line);
    // The item budget moves from the old usage to the new one before the control's items are
    // replaced.
    m_window.itemBudget().change(m_window.itemUsage(*component), itemUsageOf(items));
    setListItems(component->control, items);
    announceTextChange(component->control);
}

void FormScriptHost::reportToPrinter(const std::vector<std::string>& lines) {
    const UserWait wait(m_window.interpreter());
    m_window.outputs().toPrinter(lines);
}

void FormScriptHost::reportToEmail(const EmailFields& fields, Report& report) {
    EmailDialog& dialog = m_window.emailDialog();
    dialog.setFields(fields);
    // The dialog sends the live report; it cannot change while the dialog
    // is modal, so the pointer stays valid for the whole show.
    dialog.setReportLines(&report.lines());
    // Only the modal show is under the UserWait; the fields and the report lines are set before
    // it.
    const UserWait wait(m_window.interpreter());
    dialog.exec();
}

bool FormScriptHost::openMailProgram(const std::string& mailtoText) {
    // TolerantMode lets QUrl accept a mailto text with common mistakes, such as spaces. The result
    // is whether the desktop could open the URL.
    return QDesktopServices::openUrl(QUrl(qstr(mailtoText), QUrl::TolerantMode));
}

void FormScriptHost::requestExit() { m_window.requestExit(); }

bool FormScriptHost::continueLongRun(std::int64_t) {
    const std::unique_ptr<QMessageBox> box =
        qtplatform::makeMessageBox({.icon = QMessageBox::Question,
                                    .title = qtplatform::boxTitle(BoxKind::Fault),
                                    .text = QStringLiteral("This form's script is taking a long time. Stop it?"),
                                    .objectName = QStringLiteral("LongRunBox"),
                                    .buttons = QMessageBox::NoButton,
                                    .textFormat = Qt::PlainText},
                                   m_window.boxParent());
    // The result is true, meaning go on, unless Stop was clicked. Escape or closing the box picks
    // Continue, while Enter picks Stop, the default button. The test mode in main clicks the
    // default, so it stops. No UserWait is taken here.
    QPushButton* stop = box->addButton(QStringLiteral("Stop"), QMessageBox::AcceptRole);
    stop->setObjectName(QStringLiteral("StopButton"));
    QPushButton* goOn = box->addButton(QStringLiteral("Continue"), QMessageBox::RejectRole);
    goOn->setObjectName(QStringLiteral("ContinueButton"));
    box->setDefaultButton(stop);
    box->setEscapeButton(goOn);
    box->exec();
    return box->clickedButton() != stop;
}

PropertyContext FormScriptHost::propertyContext(const RuntimeComponent& component) {
    // The context holds pointers into the window's own budget and its usage table, so it is valid
    // only while the window and its component table stay unchanged.
    return PropertyContext{m_window.fileFolder(), &m_window.itemBudget(), &m_window.itemUsage(component)};
}

}  // namespace formsmith
