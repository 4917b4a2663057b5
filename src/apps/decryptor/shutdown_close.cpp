// SIGTERM is turned into a byte on a socket pair (the only safe thing a
// signal handler can do) and the event loop closes the window when it reads it.
#include "apps/decryptor/shutdown_close.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>

#include "apps/decryptor/decryptor_window.h"

namespace formsmith::decryptor {

namespace {

// The decryptor window closes without asking about unsaved text: nobody may
// be there to answer while the system goes down.
void closeNow(QWidget* window) {
    if (auto* decryptor = qobject_cast<DecryptorWindow*>(window)) {
        decryptor->closeForShutdown();
    } else {
        window->close();
    }
}

int g_signalFds[2] = {-1, -1};

void onTerminate(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalFds[0], &byte, 1);
    errno = saved;
}

}  // namespace

void closeOnShutdown(QWidget* window) {
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, window,
                     [window](QSessionManager&) { closeNow(window); });

    if (g_signalFds[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalFds) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char bytes[16];
        while (::read(g_signalFds[1], bytes, sizeof bytes) > 0) {}
        closeNow(window);
    });

    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace formsmith::decryptor
