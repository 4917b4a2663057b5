// The e-mail dialog's widgets and its send and cancel flow. The message text
// comes from the core composer; the SMTP work from SmtpSender.
#include "apps/runtime/email/email_dialog.h"

#include <QDateTime>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTimeZone>

#include "core/mail/message.h"
#include "core/mail/server_address.h"
#include "core/platform/platform.h"

namespace formsmith {

namespace {

constexpr int kClientWidth = 445;
constexpr int kClientHeight = 250;
constexpr int kPanelHeight = 24;
const QColor kMaroon(128, 0, 0);
const QColor kPurple(128, 0, 128);

QLabel* addLabel(QWidget* parent, const QString& text, const QString& name, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QLineEdit* addEdit(QWidget* parent, const QString& name, int x, int y, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(x, y, width, 21);
    return edit;
}

void makeReadOnlyMaroon(QLineEdit* edit) {
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, kMaroon);
    edit->setPalette(palette);
}

mail::MailDate nowForMail() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), now.offsetFromUtc() / 60};
}

std::string utf8(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

QString smtpStatusText(int code) {
    switch (code) {
    case 1: return QStringLiteral("Connecting to Server...");
    case 2: return QStringLiteral("Logging In...");
    case 3: return QStringLiteral("Logging Out");
    case 4: return QStringLiteral("Sending headers...");
    case 5: return QStringLiteral("Sending commands...");
    case 6: return QStringLiteral("Sending message body...");
    case 7: return QStringLiteral("Sending attachment(s)...");
    case 8: return QStringLiteral("Canceled");
    case 9: return QStringLiteral("Encoding the attachment(s)...");
    default: return {};
    }
}

EmailDialog::EmailDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EMailForm"));
    setWindowTitle(QStringLiteral("E-Mail Order Form"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(kClientWidth, kClientHeight);
    setSizeGripEnabled(false);

    addLabel(this, QStringLiteral("Name"), QStringLiteral("LabelName"), 64, 6);
    addLabel(this, QStringLiteral("E-mail"), QStringLiteral("LabelEMail"), 248, 6);

    addLabel(this, QStringLiteral("From:"), QStringLiteral("LabelFrom"), 8, 25);
    m_fromName = addEdit(this, QStringLiteral("EMFromName"), 64, 22, 177);
    m_fromEmail = addEdit(this, QStringLiteral("EMFromEMail"), 248, 22, 189);

    addLabel(this, QStringLiteral("To:"), QStringLiteral("LabelTo"), 8, 53);
    m_toName = addEdit(this, QStringLiteral("EMToName"), 64, 50, 177);
    m_toEmail = addEdit(this, QStringLiteral("EMToEMail"), 248, 50, 189);
    makeReadOnlyMaroon(m_toName);
    makeReadOnlyMaroon(m_toEmail);

    addLabel(this, QStringLiteral("Subject:"), QStringLiteral("LabelSubject"), 8, 81);
    m_subject = addEdit(this, QStringLiteral("EMSubject"), 64, 78, 373);
    makeReadOnlyMaroon(m_subject);

    addLabel(this, QStringLiteral("Server:"), QStringLiteral("LabelServer"), 8, 109);
    m_server = addEdit(this, QStringLiteral("EMServer"), 64, 106, 373);

    addLabel(this, QStringLiteral("User:"), QStringLiteral("LabelUser"), 8, 137);
    m_user = addEdit(this, QStringLiteral("EMUser"), 64, 134, 177);
    addLabel(this, QStringLiteral("Password:"), QStringLiteral("LabelPassword"), 8, 165);
    m_password = addEdit(this, QStringLiteral("EMPassword"), 64, 162, 177);
    m_password->setEchoMode(QLineEdit::Password);
    auto* hint = addLabel(this, QStringLiteral("Only if your mail server asks for a login"),
                          QStringLiteral("LabelLoginHint"), 248, 151);
    hint->setWordWrap(true);
    hint->setFixedWidth(189);

    m_sendButton = new QPushButton(QStringLiteral("Send it"), this);
    m_sendButton->setObjectName(QStringLiteral("SendButton"));
    m_sendButton->setGeometry(136, 194, 75, 25);
    m_sendButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    m_cancelButton->setGeometry(232, 194, 75, 25);
    m_cancelButton->setAutoDefault(false);

    m_panel = new QLabel(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setGeometry(0, kClientHeight - kPanelHeight, kClientWidth, kPanelHeight);
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_panel->setAlignment(Qt::AlignCenter);
    QFont panelFont = font();
    panelFont.setBold(true);
    m_panel->setFont(panelFont);
    QPalette panelPalette = m_panel->palette();
    panelPalette.setColor(QPalette::WindowText, kPurple);
    m_panel->setPalette(panelPalette);

    QWidget::setTabOrder(m_sendButton, m_cancelButton);
    QWidget::setTabOrder(m_cancelButton, m_fromName);
    QWidget::setTabOrder(m_fromName, m_fromEmail);
    QWidget::setTabOrder(m_fromEmail, m_toName);
    QWidget::setTabOrder(m_toName, m_toEmail);
    QWidget::setTabOrder(m_toEmail, m_subject);
    QWidget::setTabOrder(m_subject, m_server);
    QWidget::setTabOrder(m_server, m_user);
    QWidget::setTabOrder(m_user, m_password);

    m_sender = new SmtpSender(this);
    connect(m_sendButton, &QPushButton::clicked, this, &EmailDialog::sendClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &EmailDialog::reject);
    connect(m_sender, &SmtpSender::statusChanged, this, &EmailDialog::showStatus);
    connect(m_sender, &SmtpSender::finished, this, &EmailDialog::sendFinished);
}

EmailDialog::~EmailDialog() = default;

void EmailDialog::setFields(const EmailFields& fields) {
    m_toName->setText(QString::fromStdString(fields.toName));
    m_toEmail->setText(QString::fromStdString(fields.toAddress));
    m_server->setText(QString::fromStdString(fields.server));
    m_fromName->setText(QString::fromStdString(fields.fromName));
    m_fromEmail->setText(QString::fromStdString(fields.fromAddress));
    m_subject->setText(QString::fromStdString(fields.subject));
}

void EmailDialog::setReportLines(const std::vector<std::string>* lines) { m_reportLines = lines; }

void EmailDialog::setMessageHook(MessageHook hook) { m_messageHook = std::move(hook); }

void EmailDialog::setTestOverrides(const EmailTestOverrides& overrides) { m_overrides = overrides; }

void EmailDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_panel->clear();
    m_sendButton->setFocus();
    if (const QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

void EmailDialog::reject() {
    if (m_sender->isSending()) {
        m_sender->cancel();  // sendFinished closes the dialog
        return;
    }
    QDialog::reject();
}

void EmailDialog::sendClicked() {
    if (m_sender->isSending()) return;
    if (m_fromName->text().trimmed().isEmpty() || m_fromEmail->text().trimmed().isEmpty()) {
        showMessage(MessageKind::Error, QString::fromUtf8(kFromMissingText));
        return;
    }
    m_sendButton->setEnabled(false);

    const auto server = mail::parseServer(utf8(m_server));
    if (!server) {
        // Text that names no host fails the way an unknown host does.
        sendFinished(false, QStringLiteral("Error resolving remote host"));
        return;
    }

    mail::MailMessage message;
    message.fromName = utf8(m_fromName);
    message.fromAddress = utf8(m_fromEmail);
    message.toName = utf8(m_toName);
    message.toAddress = utf8(m_toEmail);
    message.subject = utf8(m_subject);
    if (m_reportLines) message.bodyLines = *m_reportLines;
    message.date = nowForMail();
    std::string text = mail::composeMessage(message);
    QByteArray bytes = QByteArray::fromStdString(text);
    platform::secureWipe(text.data(), text.size());
    for (std::string& line : message.bodyLines) platform::secureWipe(line.data(), line.size());

    SmtpSettings settings;
    settings.host = QString::fromStdString(server->host);
    settings.port = server->port;
    settings.tls = m_overrides.tlsMode.value_or(tlsModeForPort(server->port));
    settings.user = m_user->text().trimmed();
    // Taken out of the box at once: the sender's copy is then the only one,
    // and the sender wipes it.
    settings.password = m_password->text();
    m_password->clear();
    if (m_overrides.timeoutMs) settings.timeoutMs = *m_overrides.timeoutMs;
    settings.extraCaFile = m_overrides.extraCaFile;
    m_sender->send(std::move(settings), std::move(bytes), m_fromEmail->text().trimmed(),
                   m_toEmail->text().trimmed());
}

void EmailDialog::showStatus(int code) {
    m_panel->setText(smtpStatusText(code));
    m_panel->repaint();  // progress must show while the send is still running
}

void EmailDialog::sendFinished(bool ok, const QString& error) {
    m_sendButton->setEnabled(true);
    done(ok ? QDialog::Accepted : QDialog::Rejected);
    if (ok) {
        showMessage(MessageKind::Information, QString::fromUtf8(kSentText));
    } else {
        showMessage(MessageKind::Error, error);
    }
}

void EmailDialog::showMessage(MessageKind kind, const QString& text) {
    if (m_messageHook) {
        m_messageHook(kind, text);
        return;
    }
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title = QStringLiteral("Information");
    if (kind == MessageKind::Error) {
        icon = QMessageBox::Critical;
        title = QStringLiteral("Error");
    } else if (kind == MessageKind::Warning) {
        icon = QMessageBox::Warning;
        title = QStringLiteral("Warning");
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, isVisible() ? this : parentWidget());
    box.exec();
}

}  // namespace formsmith
