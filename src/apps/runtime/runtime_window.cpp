// Building the order form from its project and routing the window's and
// the controls' events to the interpreter.
#include "apps/runtime/runtime_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>

#include <algorithm>

#include "apps/runtime/component_access.h"
#include "apps/runtime/email/email_dialog.h"
#include "apps/runtime/report_outputs.h"
#include "core/payload/payload.h"
#include "formkit/accessibility.h"
#include "formkit/control_factory.h"
#include "formkit/form_builder.h"
#include "formkit/form_size.h"
#include "formkit/list_controls.h"
#include "formkit/page_control.h"
#include "formkit/platform_qt.h"

namespace formsmith {

using qtplatform::qstr;

namespace {

// Qt refuses widget sizes beyond this; a project never needs more.
inline constexpr int kMaxClientExtent = 16000;

int clientExtent(int extent) { return std::clamp(extent, 0, kMaxClientExtent); }

}  // namespace

RuntimeWindow::RuntimeWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_host(*this),
      m_interpreter(std::make_unique<Interpreter>(m_scripts, m_host, m_report, m_pool)),
      m_outputs(std::make_unique<ReportOutputs>(this)),
      m_emailDialog(new EmailDialog(this)),
      m_pages(new PageControl(this)) {
    setObjectName(QStringLiteral("Form1"));
    exposeAsFrame(this);
    setWindowTitle(QStringLiteral("Form1"));
    setFont(qtplatform::windowFont());
    setFixedSize(qtplatform::kInitialClientWidth, qtplatform::kInitialClientHeight);
    m_emailDialog->hide();
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setGeometry(rect());
    m_pages->hide();
    m_pages->setKeyboardPaging(true);
    connect(m_pages, &QTabWidget::currentChanged, this, &RuntimeWindow::pageChanged);

    m_exitAction = [] { QCoreApplication::exit(0); };
    m_interpreter->setDecimalSeparator(qtplatform::systemDecimalSeparator());
    m_fileFolder = QFileInfo(qstr(currentExecutablePath())).absolutePath();
    // Key preview: the window sees every key press of its controls.
    qApp->installEventFilter(this);
}

RuntimeWindow::~RuntimeWindow() { qApp->removeEventFilter(this); }

bool RuntimeWindow::loadExecutable(const std::string& executablePath) {
    const PayloadResult payload = readPayload(executablePath);
    if (payload.status == PayloadResult::Status::CannotOpen) {
        qtplatform::showMessageBox(qtplatform::BoxKind::Error, qstr(payload.message));
        return false;
    }
    if (!payload.ok()) {
        qtplatform::showMessageBox(qtplatform::BoxKind::Error, qstr(std::string(kCorruptPayloadMessage)));
        return false;
    }
    m_fileFolder = QFileInfo(qstr(executablePath)).absolutePath();
    loadProjectText(payload.text);
    return true;
}

void RuntimeWindow::loadProjectText(std::string_view text) {
    const ReadResult result = readProjectText(text, ReadOptions{ReaderMode::Runtime});
    buildForm(result);
    if (!result.ok()) {
        m_host.faultBox(faultBoxText(result.error));
        return;
    }
    m_interpreter->runEvent(result.model.form.startEvent);
}

void RuntimeWindow::showCentred() {
    // The size fits the screen's free area (applyFormSettings), so centring
    // in that area keeps the whole window, caption bar included, on screen.
    move(centredFormPosition(qtplatform::outerSizeForClient(size()), availableFormArea(this)));
    show();
}

void RuntimeWindow::requestExit() {
    m_exitRequested = true;
    // Before the event loop runs this does nothing; the start-up code checks
    // exitRequested() instead.
    if (m_exitAction) m_exitAction();
}

QWidget* RuntimeWindow::control(const std::string& name) const {
    const RuntimeComponent* entry = findComponent(m_components, name);
    return entry ? entry->control : nullptr;
}

int RuntimeWindow::pageNumber() const { return m_pages->count() > 0 ? std::max(0, m_pages->currentIndex()) : 0; }

QWidget* RuntimeWindow::boxParent() { return isVisible() ? this : nullptr; }

void RuntimeWindow::buildForm(const ReadResult& result) {
    const ProjectModel& model = result.model;
    m_loaded = false;
    m_building = true;
    applyFormSettings(model.form);
    m_scripts = model.scripts;
    const BuiltForm built = formsmith::buildForm(model, this, m_pages, BuildMode::Runtime);
    m_components.reserve(model.components.size());
    for (std::size_t i = 0; i < model.components.size(); ++i) addComponent(model.components[i], built.controls[i]);
    nameControlsByLabels(model.components, built.controls);
    m_building = false;
    // After a read error the form stays as built, but its controls run no
    // scripts; page changes and closing still run theirs.
    m_loaded = result.ok();
}

void RuntimeWindow::applyFormSettings(const FormSettings& form) {
    // A size the text leaves out stays the window's; any size is shown
    // within reach, however small, large or negative the text makes it.
    const QSize current = qtplatform::outerSizeForClient(size());
    const QSize asked(form.hasWidth ? form.width : current.width(), form.hasHeight ? form.height : current.height());
    const QSize client = qtplatform::clientSizeForOuter(clampFormSize(asked, availableFormArea(this)));
    setFixedSize(clientExtent(client.width()), clientExtent(client.height()));
    if (form.hasCaption) {
        setWindowTitle(qstr(form.caption));
        qtplatform::setApplicationTitle(qstr(form.caption));
    }
    m_pages->setTabWidth(form.tabWidth);
    m_exitEvent = form.exitEvent;
    m_pageEvent = form.pageEvent;
    if (form.decimal) m_interpreter->setDecimalSeparator(*form.decimal == 1 ? ',' : '.');
}

void RuntimeWindow::addComponent(const ComponentRecord& record, QWidget* control) {
    const int position = static_cast<int>(m_components.size());
    m_components.push_back({record.page, record.kind, control, record.name, record.event, {}});
    connectUserEvent(control, record.kind, this, [this, position] { controlEvent(position); });
    // Items that come with the form count toward what scripts may add.
    if (isItemList(control)) m_itemBudget.record(m_components.back().items, itemUsageOf(controlItems(control)));
}

void RuntimeWindow::controlEvent(int position) {
    m_pool.stir(qtplatform::stirTick());
    if (!m_loaded) return;
    runScriptFromEvent(m_components[static_cast<std::size_t>(position)].event);
}

void RuntimeWindow::raiseControlEvent(int position) {
    m_pool.stir(qtplatform::stirTick());
    if (!m_loaded) return;
    // Called by SetComponent inside a run: a fault here ends the whole run.
    m_interpreter->runEvent(m_components[static_cast<std::size_t>(position)].event);
}

void RuntimeWindow::pageChanged() {
    if (m_building) return;
    runScriptFromEvent(m_pageEvent);
}

bool RuntimeWindow::runScriptFromEvent(const std::string& name) {
    if (!m_interpreter->running()) return m_interpreter->runEvent(name);  // the outermost run shows its own faults
    // Qt delivered an event while a script runs (scripts change controls
    // with their signals silenced, so this is rare): the fault must not
    // unwind through Qt's event delivery, so it is shown here.
    try {
        return m_interpreter->runEvent(name);
    } catch (const ScriptFault& fault) {
        m_host.faultBox(faultBoxText(fault.text()));
        return false;
    }
}

void RuntimeWindow::closeEvent(QCloseEvent* event) {
    if (m_exitRequested) {
        event->accept();
        return;
    }
    // A fault in the exit script abandons the close; the next close request
    // runs the exit script again.
    const bool completed = runScriptFromEvent(m_exitEvent);
    if (!completed && !m_exitRequested)
        event->ignore();
    else
        event->accept();
}

void RuntimeWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_pages->setGeometry(rect());
}

bool RuntimeWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            // A key the focused control ignores travels up to its parents as
            // the same event; only its first receiver counts.
            const bool travelling = event == m_lastKeyEvent && m_lastKeyReceiver && widget != m_lastKeyReceiver &&
                                    widget->isAncestorOf(m_lastKeyReceiver);
            if (!travelling) {
                m_pool.stir(qtplatform::stirTick());
                m_lastKeyEvent = event;
                m_lastKeyReceiver = widget;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace formsmith
