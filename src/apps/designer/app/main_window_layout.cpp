// The main window's place on the screen: the strip along the top, the
// design window below it and the Properties window beside that, each
// placed again once the window manager has framed it.
#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <algorithm>

#include "apps/designer/app/main_window.h"
#include "apps/designer/app/properties_window.h"
#include "apps/designer/app/window_placement.h"
#include "apps/designer/surface/design_window.h"

namespace formsmith::designer {

namespace {

// The window manager's frame around `window`; zero until it has framed it.
QMargins frameOf(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

}  // namespace

QRect MainWindow::availableArea() const {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins MainWindow::frameEstimate(const QWidget* window) const {
    const QMargins own = frameOf(window);
    // Before its window is framed, the strip's frame is the best guess:
    // the window manager frames the designer's windows alike.
    return own.isNull() ? frameOf(this) : own;
}

void MainWindow::placeStrip() {
    const QRect available = availableArea();
    if (available.isEmpty()) return;
    const QMargins frame = frameOf(this);
    const QRect client = stripGeometry(available, height(), frame);
    setFixedWidth(client.width());
    // move() places the frame's corner, so the strip sits right even before
    // the window manager has said how large its frame is.
    move(client.topLeft() - QPoint(frame.left(), frame.top()));
    m_stripFrameKnown = !frame.isNull();
}

void MainWindow::showAsStrip() {
    // Placed before it is shown, so the window manager maps it there.
    placeStrip();
    show();
}

void MainWindow::placeDesignWindow() {
    const QRect available = availableArea();
    if (available.isEmpty()) return;
    const QMargins frame = frameEstimate(m_designWindow);
    const QRect client = designWindowGeometry(available, frameGeometry(), m_designWindow->size(), frame);
    m_designWindow->move(client.topLeft() - QPoint(frame.left(), frame.top()));
}

void MainWindow::placeOnScreen(QWidget* window) {
    const QRect available = availableArea();
    if (available.isEmpty()) return;
    const QMargins frame = frameEstimate(window);
    const QRect below = designWindowGeometry(available, frameGeometry(), window->size(), frame);
    // Smaller rather than over the strip, as long as it stays usable.
    const int usable = window->minimumSizeHint().height() + frame.top() + frame.bottom();
    const QRect client = fitInside(areaBelowStrip(available, frameGeometry(), usable), below, frame);
    window->resize(client.size());
    window->move(client.topLeft() - QPoint(frame.left(), frame.top()));
}

namespace {

// Where the designer keeps what it remembers between runs.
QSettings designerSettings() { return QSettings(QStringLiteral("Larkmoor"), QStringLiteral("Formsmith")); }

constexpr char kPropertiesWindowKey[] = "Designer/PropertiesWindow";

}  // namespace

void MainWindow::buildPropertiesWindow() {
    // A tool window of the design window's, so the window manager keeps it
    // above the form it edits.
    m_properties = new PropertiesWindow(&m_document, m_designWindow, m_designWindow, m_dialogs.get());
    QAction* item = m_actions.value("Properties1");
    item->setChecked(designerSettings().value(kPropertiesWindowKey, false).toBool());
    // F11 also hides it from within.
    m_properties->addAction(item);
    m_properties->installEventFilter(this);
    connect(m_properties, &PropertiesWindow::closedByUser, this, [this, item] {
        item->setChecked(false);
        setPropertiesWindowWanted(false);
    });
}

void MainWindow::setPropertiesWindowWanted(bool wanted) {
    designerSettings().setValue(kPropertiesWindowKey, wanted);
    updatePropertiesWindow();
}

void MainWindow::updatePropertiesWindow() {
    // It shows a project's form and components: only while one is open.
    const bool shown = projectOpen() && m_actions.value("Properties1")->isChecked();
    if (shown == m_properties->isVisible()) return;
    if (!shown) {
        m_properties->hide();
        return;
    }
    placePropertiesWindow();
    m_properties->show();
}

void MainWindow::placePropertiesWindow() {
    const QRect available = availableArea();
    if (available.isEmpty()) return;
    // The window manager frames both windows alike, so their client areas
    // start level even before either frame is known.
    const QMargins frame = frameEstimate(m_properties);
    const QRect design = m_designWindow->geometry().marginsAdded(frame);
    // Tall enough for every property, but not below the screen when a
    // shorter window that scrolls can help it.
    const QSize hint = m_properties->sizeHint();
    const int roomBelow = available.bottom() + 1 - design.top() - frame.top() - frame.bottom();
    const QSize wanted(hint.width(),
                       std::max(std::min(hint.height(), roomBelow), m_properties->minimumSizeHint().height()));
    const QRect client = besideGeometry(available, design, wanted, frame);
    m_properties->resize(client.size());
    m_properties->move(client.topLeft() - QPoint(frame.left(), frame.top()));
    // Placed with a guessed frame, it is placed again once its own is known.
    m_propertiesFrameKnown = !frameOf(m_properties).isNull();
}

bool MainWindow::event(QEvent* event) {
    // The window manager frames the strip after it is shown; once the frame
    // is known the strip is placed again, so the frame ends at the screen's
    // right edge instead of beyond it.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible() && !m_stripFrameKnown &&
        !frameOf(this).isNull())
        placeStrip();
    return QMainWindow::event(event);
}

bool MainWindow::propertiesFrameArrived(const QObject* watched, const QEvent* event) const {
    return watched == m_properties && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
           m_properties->isVisible() && !m_propertiesFrameKnown && !frameOf(m_properties).isNull();
}

}  // namespace formsmith::designer
