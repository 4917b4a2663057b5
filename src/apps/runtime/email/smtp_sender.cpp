// libcurl's multi interface on the Qt event loop: curl tells us which sockets
// and which time-out to watch, QSocketNotifier and QTimer tell curl when to go
// on. No thread of ours waits, so the window repaints and Cancel works.
#include "apps/runtime/email/smtp_sender.h"

#include "apps/runtime/email/curl_library.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "core/mail/mime_encoding.h"
#include "core/mail/server_address.h"
#include "core/mail/smtp_policy.h"
#include "core/platform/platform.h"

namespace formsmith {

namespace {

const char* const kStartText = "The mail transfer could not be started.";
const char* const kNoLibraryText = "E-mail cannot be sent from this computer: the libcurl library is not installed.";

// A reply line longer than this is cut; it only ends up in a message box.
constexpr qsizetype kMaxReplyLength = 512;

// Overwrites the bytes through platform::secureWipe before clear(), so the contents are scrubbed
// first and not just released; an empty array skips the wipe.
void wipe(QByteArray& bytes) {
    if (!bytes.isEmpty()) platform::secureWipe(bytes.data(), static_cast<std::size_t>(bytes.size()));
    bytes.clear();
}

// Same as the byte version, but the length is in QChars, so the byte count is size() times
// sizeof(QChar).
void wipe(QString& text) {
    if (!text.isEmpty()) platform::secureWipe(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    text.clear();
}

// Only called once curllib::api() has loaded the library.
const curllib::Api& curl() { return *curllib::api(); }

QString qtext(const std::string& text) { return QString::fromStdString(text); }

// Our host name as the EHLO greeting; curl says "localhost" when it is unusable.
QByteArray ehloDomain() {
    std::array<char, 256> name{};
    // The array starts zeroed and gethostname may fill at most 255 bytes, so the last byte always
    // stays a terminator for the loop below.
    if (::gethostname(name.data(), name.size() - 1) != 0) return {};
    QByteArray out;
    for (const char* p = name.data(); *p; ++p) {
        const char c = *p;
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
        // A single character outside letters, digits, '-' and '.' discards the whole name:
        // "my_host" yields an empty result, and the caller then leaves the URL without a path.
        if (!ok) return {};
        out += c;
    }
    return out;
}

}  // namespace

class SmtpSender::Engine {
public:
    // The timer's connection uses the sender as context, so it goes away with the sender; when the
    // timer fires, curl is told its time-out elapsed.
    explicit Engine(SmtpSender* q) : m_q(q) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, m_q, [this] { drive(CURL_SOCKET_TIMEOUT, 0); });
    }

    // Tears down without emitting signals; the multi handle is created lazily in start and is
    // freed only here.
    ~Engine() {
        if (m_transfer) {
            cutConnections();
            teardown();
        }
        if (m_multi) curl().multi_cleanup(m_multi);
    }

    bool busy() const { return m_transfer != nullptr; }

    void start(SmtpSettings settings, QByteArray message, const QString& from, const QString& to);
    void cancel();

private:
    struct Watch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    // Exists only while a send runs; m_transfer being non-null is what busy() reports, and the
    // curl callbacks get a pointer to it as their user data.
    struct Transfer {
        CURL* easy = nullptr;
        curl_slist* recipients = nullptr;
        QString host;  // as the customer typed it, for failure texts
        quint16 port = 0;
        QByteArray message;
        // Bytes already handed to curl; compared with headerLength to tell header progress from
        // body progress.
        qsizetype readPos = 0;
        qsizetype headerLength = 0;
        QByteArray caBundle;
        QByteArray lastReply;
        bool quitSent = false;
        bool cancelRequested = false;
        int lastStatus = SmtpIdle;
        // Statuses queued inside curl callbacks and emitted only after curl returns; see
        // noteStatus.
        std::vector<int> pendingStatus;
        std::array<char, CURL_ERROR_SIZE> errorBuffer{};
    };

    static int onSocket(CURL*, curl_socket_t fd, int what, void* userp, void*) {
        static_cast<Engine*>(userp)->watch(fd, what);
        return 0;
    }

    static int onTimer(CURLM*, long timeoutMs, void* userp) {
        auto* self = static_cast<Engine*>(userp);
        // A negative value means curl wants no time-out, so the timer is stopped. A zero value
        // still starts it, which fires on the next event-loop pass.
        if (timeoutMs < 0) {
            self->m_timer.stop();
        } else {
            // curl must not be re-entered from here; the timer calls it later.
            self->m_timer.start(static_cast<int>(std::min<long>(timeoutMs, 24L * 3600 * 1000)));
        }
        return 0;
    }

    static size_t onRead(char* buffer, size_t size, size_t count, void* userp) {
        Transfer& t = *static_cast<Transfer*>(userp);
        const qsizetype wanted = static_cast<qsizetype>(size * count);
        const qsizetype n = std::min(wanted, t.message.size() - t.readPos);
        // Returning 0 tells curl the upload is complete.
        if (n <= 0) return 0;
        std::memcpy(buffer, t.message.constData() + t.readPos, static_cast<size_t>(n));
        t.readPos += n;
        // The status follows how far the read has reached: with headerLength 200, a first 64-byte
        // read leaves readPos at 64 and reports headers; once readPos reaches 200 it reports the
        // body.
        noteStatus(t, t.readPos >= t.headerLength ? SmtpSendingBody : SmtpSendingHeaders);
        return static_cast<size_t>(n);
    }

    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* userp) {
        Transfer& t = *static_cast<Transfer*>(userp);
        const std::string_view text(data, size);
        // Outgoing commands map to progress statuses. Once QUIT is seen, quitSent stops later
        // replies from replacing the reply that explains a failure.
        if (type == CURLINFO_HEADER_OUT) {
            if (const auto status = statusForCommand(text)) {
                if (*status == SmtpLoggingOut) t.quitSent = true;
                noteStatus(t, *status);
            }
        } else if (type == CURLINFO_HEADER_IN && !t.quitSent) {
            // Keep the last reply line: on failure it says what the server refused.
            std::size_t pos = 0;
            // One chunk may hold several lines; only the last non-empty one is kept, trimmed and
            // cut to kMaxReplyLength. "250-first\r\n250 OK\r\n" leaves "250 OK".
            while (pos < text.size()) {
                std::size_t end = text.find('\n', pos);
                if (end == std::string_view::npos) end = text.size();
                std::string_view line = text.substr(pos, end - pos);
                while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
                if (!line.empty()) {
                    t.lastReply = QByteArray(line.data(),
                                             std::min<qsizetype>(static_cast<qsizetype>(line.size()), kMaxReplyLength));
                }
                pos = end + 1;
            }
        }
        return 0;
    }

    // The connection sockets, so that Cancel can cut them before curl would
    // say QUIT and wait for an answer from a server that may never give one.
    static int onSocketOpened(void* userp, curl_socket_t fd, curlsocktype purpose) {
        // Only sockets for the main connection are recorded; sockets of other purposes are not cut
        // by cancel.
        if (purpose == CURLSOCKTYPE_IPCXN) static_cast<Engine*>(userp)->m_connectionSockets.insert(fd);
        return CURL_SOCKOPT_OK;
    }

    static int onSocketClosed(void* userp, curl_socket_t fd) {
        static_cast<Engine*>(userp)->m_connectionSockets.erase(fd);
        // This callback replaces curl's own close, so it must close the descriptor itself after
        // dropping it from the set.
        return ::close(fd);
    }

    static int onProgress(void* userp, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        // A nonzero return makes curl abort the transfer with an error code; complete then counts
        // any failure as a cancellation when this flag is set.
        return static_cast<Transfer*>(userp)->cancelRequested ? 1 : 0;
    }

    static void noteStatus(Transfer& t, int status) {
        // Repeats of the current status are dropped, so many reads during the body queue
        // SmtpSendingBody once.
        if (status == t.lastStatus) return;
        t.lastStatus = status;
        t.pendingStatus.push_back(status);
    }

    void watch(curl_socket_t fd, int what) {
        if (what == CURL_POLL_REMOVE) {
            auto it = m_watches.find(fd);
            // A removal for a socket that was never watched is ignored.
            if (it == m_watches.end()) return;
            retire(it->second.read);
            retire(it->second.write);
            m_watches.erase(it);
            return;
        }
        // operator[] creates the entry on first sight of the socket; each direction is then armed
        // or retired separately.
        Watch& w = m_watches[fd];
        arm(w.read, fd, QSocketNotifier::Read, (what & CURL_POLL_IN) != 0);
        arm(w.write, fd, QSocketNotifier::Write, (what & CURL_POLL_OUT) != 0);
    }

    void arm(std::unique_ptr<QSocketNotifier>& notifier, curl_socket_t fd, QSocketNotifier::Type type, bool wanted) {
        if (!wanted) {
            retire(notifier);
            return;
        }
        if (!notifier) {
            // Created lazily, one per direction; the lambda remembers which socket and which
            // direction to report back to curl.
            notifier = std::make_unique<QSocketNotifier>(static_cast<qintptr>(fd), type);
            const int event = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
            QObject::connect(notifier.get(), &QSocketNotifier::activated, m_q, [this, fd, event] { drive(fd, event); });
        }
        // Re-enabled on every call, since curl may ask again for a socket it already watches.
        notifier->setEnabled(true);
    }

    // A notifier may be the one whose signal is running right now, so it is
    // switched off at once and deleted once control is back in the event loop.
    static void retire(std::unique_ptr<QSocketNotifier>& notifier) {
        if (!notifier) return;
        notifier->setEnabled(false);
        notifier.release()->deleteLater();
    }

    void drive(curl_socket_t fd, int event) {
        // Guards notifier or timer events that arrive before any multi handle exists.
        if (!m_multi) return;
        int running = 0;
        // Marks the call so cancel() knows whether it may tear down now or must only flag the
        // request.
        m_inCurl = true;
        curl().multi_socket_action(m_multi, fd, event, &running);
        m_inCurl = false;
        afterCurl();
    }

    // Signals go out only once curl has returned, so a slot may cancel or
    // start another send without re-entering curl.
    void afterCurl() {
        if (!m_transfer) return;
        std::optional<CURLcode> done;
        int left = 0;
        while (CURLMsg* msg = curl().multi_info_read(m_multi, &left)) {
            // Completion is taken only for the current easy handle; all queued messages are read
            // so none stay for a later call.
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == m_transfer->easy) done = msg->data.result;
        }
        // teardown increments m_generation, so a slot that cancels or starts a new send during
        // these emissions ends the loop, and a stale completion is not applied.
        const quint64 generation = m_generation;
        const std::vector<int> statuses = std::exchange(m_transfer->pendingStatus, {});
        for (int status : statuses) {
            emit m_q->statusChanged(status);
            if (generation != m_generation) return;
        }
        if (done) complete(*done);
    }

    void complete(CURLcode code) {
        const bool canceled = code != CURLE_OK && m_transfer->cancelRequested;
        // The text is built before teardown because describeFailure reads the transfer, which
        // teardown destroys.
        const QString error = code == CURLE_OK ? QString() : describeFailure(code);
        teardown();
        // A failure after a cancel request reports the cancellation text rather than curl's abort
        // error.
        if (canceled) {
            emit m_q->statusChanged(SmtpCanceled);
            emit m_q->finished(false, QString::fromUtf8(kSmtpCanceledText));
        } else {
            emit m_q->finished(code == CURLE_OK, error);
        }
    }

    QString describeFailure(CURLcode code) const {
        const Transfer& t = *m_transfer;
        switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return qtext(serverNotFoundText(t.host.toStdString()));
        case CURLE_COULDNT_CONNECT:
            return qtext(connectFailedText(t.host.toStdString(), t.port, systemError()));
        case CURLE_OPERATION_TIMEDOUT:
            // A server that never took the connection is a failed connection;
            // one that took it and then kept quiet did not answer.
            return qtext(connected() ? noAnswerText(t.host.toStdString(), t.port)
                                     : connectFailedText(t.host.toStdString(), t.port, ETIMEDOUT));
        case CURLE_PEER_FAILED_VERIFICATION:
            return QString::fromUtf8(kCertificateText);
        case CURLE_USE_SSL_FAILED:
            return QString::fromUtf8(kNoTlsText);
        default:
            break;
        }
        // Specific codes have their own texts; for the rest the server's last reply is preferred,
        // then curl's error buffer, then curl's generic text for the code.
        if (const auto reply = errorReplyText(std::string_view(m_transfer->lastReply.constData(),
                                                               static_cast<std::size_t>(m_transfer->lastReply.size())));
            reply && !reply->empty())
            return QString::fromStdString(*reply);
        if (m_transfer->errorBuffer[0] != '\0') return QString::fromUtf8(m_transfer->errorBuffer.data());
        return QString::fromUtf8(curl().easy_strerror(code));
    }

    int systemError() const {
        long error = 0;
        curl().easy_getinfo(m_transfer->easy, CURLINFO_OS_ERRNO, &error);
        return static_cast<int>(error);
    }

    bool connected() const {
        curl_off_t connectTime = 0;
        curl().easy_getinfo(m_transfer->easy, CURLINFO_CONNECT_TIME_T, &connectTime);
        // The connect time stays zero until a connection is made, which is how a time-out is split
        // into connect failure and silence.
        return connectTime > 0;
    }

    void cutConnections() {
        // shutdown rather than close: the descriptors stay valid for curl to close through
        // onSocketClosed, while any pending read or write on them fails.
        for (curl_socket_t fd : m_connectionSockets) ::shutdown(fd, SHUT_RDWR);
    }

    void teardown() {
        m_timer.stop();
        // The handle is removed from the multi before it is freed. The CA buffer, which curl uses
        // without a copy, is released only after easy_cleanup, when m_transfer is reset.
        if (m_transfer->easy) {
            // Removing the handle makes curl drop its sockets through onSocket.
            curl().multi_remove_handle(m_multi, m_transfer->easy);
            curl().easy_cleanup(m_transfer->easy);
        }
        curl().slist_free_all(m_transfer->recipients);
        // The report may hold lines the customer meant only for the merchant.
        wipe(m_transfer->message);
        m_transfer.reset();
        // Counts finished transfers so emission loops can notice that the transfer they started
        // with is gone.
        ++m_generation;
    }

    void failAtStart(const QString& error) {
        if (m_transfer) teardown();
        // Reports only finished; no statusChanged is emitted for a send that never began.
        emit m_q->finished(false, error);
    }

    SmtpSender* m_q;
    CURLM* m_multi = nullptr;
    QTimer m_timer;
    std::map<curl_socket_t, Watch> m_watches;
    std::set<curl_socket_t> m_connectionSockets;
    std::unique_ptr<Transfer> m_transfer;
    bool m_inCurl = false;
    quint64 m_generation = 0;
};

void SmtpSender::Engine::start(SmtpSettings settings, QByteArray message, const QString& from, const QString& to) {
    // The password moves into a local byte array and the settings copy is wiped at once; the guard
    // below wipes both locals on every return path.
    QByteArray password = settings.password.toUtf8();
    wipe(settings.password);
    struct WipeOnExit {
        QByteArray& bytes;
        ~WipeOnExit() { wipe(bytes); }
    } wipePassword{password}, wipeMessage{message};  // the message is moved on when the send starts

    // A second send while one runs is ignored without any signal.
    if (m_transfer) return;
    if (!curllib::api()) {
        failAtStart(QString::fromUtf8(kNoLibraryText));
        return;
    }

    // The host goes into a URL: only what the server box accepts may pass.
    const QByteArray host = settings.host.toUtf8();
    // A colon marks an IPv6 literal, which needs brackets both for parseServer and in the URL.
    const bool ipv6 = host.contains(':');
    const auto checked = mail::parseServer((ipv6 ? "[" + host + "]" : host).toStdString());
    // The parsed host must equal the typed host exactly, and port 0 is refused, so nothing else
    // can slip into the URL.
    if (!checked || checked->host != host.toStdString() || settings.port == 0) {
        failAtStart(qtext(serverNotFoundText(settings.host.toStdString())));
        return;
    }

    // One multi handle is created on the first send and reused by every later send.
    if (!m_multi) {
        m_multi = curl().multi_init();
        if (!m_multi) {
            failAtStart(QString::fromUtf8(kStartText));
            return;
        }
        curl().multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &Engine::onSocket);
        curl().multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
        curl().multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &Engine::onTimer);
        curl().multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    }

    m_transfer = std::make_unique<Transfer>();
    Transfer& t = *m_transfer;
    t.easy = curl().easy_init();
    if (!t.easy) {
        failAtStart(QString::fromUtf8(kStartText));
        return;
    }
    t.host = settings.host;
    t.port = settings.port;
    t.message = std::move(message);
    const qsizetype blank = t.message.indexOf("\r\n\r\n");
    // The header ends after the first blank line; index 196 of "\r\n\r\n" gives a length of 200.
    // Without a blank line the whole message counts as headers.
    t.headerLength = blank < 0 ? t.message.size() : blank + 4;

    const TlsMode tls = tlsModeForLogin(settings.tls, !settings.user.isEmpty());

    // Only implicit TLS uses the smtps scheme; the other modes start in plain text and go through
    // CURLOPT_USE_SSL.
    const QByteArray scheme = tls == TlsMode::Implicit ? "smtps" : "smtp";
    QByteArray url = scheme + "://" + (ipv6 ? "[" + host + "]" : host) + ":" + QByteArray::number(settings.port);
    // curl takes the URL path as the domain it sends in EHLO; with an empty domain no path is
    // added.
    if (const QByteArray domain = ehloDomain(); !domain.isEmpty()) url += "/" + domain;

    const QByteArray mailFrom = "<" + QByteArray::fromStdString(mail::cleanAddress(from.toStdString())) + ">";
    const QByteArray rcptTo = "<" + QByteArray::fromStdString(mail::cleanAddress(to.toStdString())) + ">";
    t.recipients = curl().slist_append(nullptr, rcptTo.constData());

    // The time-out in milliseconds is rounded up to whole seconds, at least 1: 2500 ms gives 3 and
    // 0 gives 1.
    const long seconds = std::max(1L, (static_cast<long>(settings.timeoutMs) + 999) / 1000);
    CURL* e = t.easy;
    curl().easy_setopt(e, CURLOPT_URL, url.constData());
    curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer.data());
    curl().easy_setopt(e, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl().easy_setopt(e, CURLOPT_MAIL_RCPT, t.recipients);
    curl().easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl().easy_setopt(e, CURLOPT_READFUNCTION, &Engine::onRead);
    curl().easy_setopt(e, CURLOPT_READDATA, &t);
    curl().easy_setopt(e, CURLOPT_VERBOSE, 1L);  // the debug callback sees the conversation
    curl().easy_setopt(e, CURLOPT_DEBUGFUNCTION, &Engine::onDebug);
    curl().easy_setopt(e, CURLOPT_DEBUGDATA, &t);
    curl().easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Engine::onProgress);
    curl().easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    curl().easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, &Engine::onSocketOpened);
    curl().easy_setopt(e, CURLOPT_SOCKOPTDATA, this);
    curl().easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, &Engine::onSocketClosed);
    curl().easy_setopt(e, CURLOPT_CLOSESOCKETDATA, this);
    curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.timeoutMs));
    curl().easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
    // Fewer than 1 byte per second for that many seconds aborts the transfer.
    curl().easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl().easy_setopt(e, CURLOPT_LOW_SPEED_TIME, seconds);
    // One session per message, ended by QUIT, rather than a cached connection.
    curl().easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    // Opportunistic mode tries STARTTLS and goes on without it; every other mode requires TLS.
    curl().easy_setopt(e, CURLOPT_USE_SSL,
                       static_cast<long>(tls == TlsMode::Opportunistic ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    curl().easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);

    if (!settings.extraCaFile.isEmpty()) {
        // The system store stays trusted: the extra certificates are added to it.
        const char* systemBundle = nullptr;
        curl().easy_getinfo(e, CURLINFO_CAINFO, &systemBundle);
        if (systemBundle) {
            QFile system(QString::fromLocal8Bit(systemBundle));
            // If the system bundle cannot be read, only the extra file is used; if the extra file
            // cannot be read, only the system bundle.
            if (system.open(QIODevice::ReadOnly)) t.caBundle = system.readAll() + "\n";
        }
        QFile extra(settings.extraCaFile);
        if (extra.open(QIODevice::ReadOnly)) t.caBundle += extra.readAll();
        // NOCOPY makes curl use caBundle in place, which is why the buffer lives in the transfer
        // until teardown.
        curl_blob blob{t.caBundle.data(), static_cast<size_t>(t.caBundle.size()), CURL_BLOB_NOCOPY};
        curl().easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    }

    if (!settings.user.isEmpty()) {
        const QByteArray user = settings.user.toUtf8();
        curl().easy_setopt(e, CURLOPT_USERNAME, user.constData());
        curl().easy_setopt(e, CURLOPT_PASSWORD, password.constData());  // curl keeps its own copy
    }

    // Queued before the handle is added, because adding it may already call the timer callback.
    noteStatus(t, SmtpConnecting);
    if (curl().multi_add_handle(m_multi, e) != CURLM_OK) {
        failAtStart(QString::fromUtf8(kStartText));
        return;
    }
    // Emitted after curl has returned; a slot that cancels here bumps the generation, which ends
    // the loop.
    const quint64 generation = m_generation;
    const std::vector<int> statuses = std::exchange(t.pendingStatus, {});
    for (int status : statuses) {
        emit m_q->statusChanged(status);
        if (generation != m_generation) return;
    }
}

void SmtpSender::Engine::cancel() {
    if (!m_transfer) return;
    // A cancel arriving while curl runs only marks the request; teardown then happens through
    // complete once curl reports the abort.
    if (m_inCurl) {
        // Never re-enter curl: the progress callback aborts on its next call,
        // and the cut connection fails whatever curl is waiting for.
        m_transfer->cancelRequested = true;
        cutConnections();
        return;
    }
    // Outside curl the transfer is torn down at once, and the cancellation is reported
    // synchronously from within this call.
    cutConnections();
    teardown();
    emit m_q->statusChanged(SmtpCanceled);
    emit m_q->finished(false, QString::fromUtf8(kSmtpCanceledText));
}

// The engine keeps a pointer back to this sender as the context for its connections and as the
// emitter of its signals.
SmtpSender::SmtpSender(QObject* parent) : QObject(parent), m_engine(std::make_unique<Engine>(this)) {}

SmtpSender::~SmtpSender() = default;

void SmtpSender::send(SmtpSettings settings, QByteArray message, const QString& envelopeFrom,
                      const QString& envelopeTo) {
    // Settings and message are moved in, so the caller's copies are not kept alive alongside those
    // the engine wipes.
    m_engine->start(std::move(settings), std::move(message), envelopeFrom, envelopeTo);
}

void SmtpSender::cancel() { m_engine->cancel(); }

bool SmtpSender::isSending() const { return m_engine->busy(); }

}  // namespace formsmith
