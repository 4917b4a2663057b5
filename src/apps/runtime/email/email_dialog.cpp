// The e-mail dialog's widgets and its send and cancel flow. The message text
// comes from the core composer; the SMTP work from SmtpSender.
#include "apps/runtime/email/email_dialog.h"

#include <QDateTime>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTimeZone>
#include <QVBoxLayout>
#include <algorithm>

#include "core/mail/message.h"
#include "core/mail/server_address.h"
#include "core/platform/platform.h"
#include "formkit/message_box.h"

namespace formsmith {

namespace {

// The dialog's size at the standard font; larger fonts and scale factors
// make it grow instead of cutting text.
constexpr int kClientWidth = 445;
constexpr int kClientHeight = 250;
constexpr int kPanelHeight = 24;
constexpr int kNameBoxChars = 28;     // average characters a name or address box shows
constexpr int kStatusCodeCount = 10;  // the status panel's texts, codes 0 to 9
const QColor kMaroon(128, 0, 0);
const QColor kPurple(128, 0, 128);

QLabel* makeLabel(QWidget* parent, const QString& text, const QString& name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* makeEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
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
    case 1:
        return QStringLiteral("Connecting to Server...");
    case 2:
        return QStringLiteral("Logging In...");
    case 3:
        return QStringLiteral("Logging Out");
    case 4:
        return QStringLiteral("Sending headers...");
    case 5:
        return QStringLiteral("Sending commands...");
    case 6:
        return QStringLiteral("Sending message body...");
    case 7:
        return QStringLiteral("Sending attachment(s)...");
    case 8:
        return QStringLiteral("Canceled");
    case 9:
        return QStringLiteral("Encoding the attachment(s)...");
    default:
        return {};
    }
}

EmailDialog::EmailDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EMailForm"));
    setWindowTitle(QStringLiteral("E-Mail Order Form"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setSizeGripEnabled(false);

    // The boxes sit in a grid below the column headings, the login hint
    // under the user and password rows it explains. Every row takes the
    // height its font needs, so no text is cut at any font size.
    auto* fields = new QWidget(this);
    fields->setObjectName(QStringLiteral("Fields"));
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(7);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 177);
    grid->setColumnStretch(2, 189);

    grid->addWidget(makeLabel(fields, QStringLiteral("Name"), QStringLiteral("LabelName")), 0, 1);
    grid->addWidget(makeLabel(fields, QStringLiteral("E-mail"), QStringLiteral("LabelEMail")), 0, 2);

    m_fromName = makeEdit(fields, QStringLiteral("EMFromName"));
    m_fromEmail = makeEdit(fields, QStringLiteral("EMFromEMail"));
    grid->addWidget(makeLabel(fields, QStringLiteral("From:"), QStringLiteral("LabelFrom")), 1, 0);
    grid->addWidget(m_fromName, 1, 1);
    grid->addWidget(m_fromEmail, 1, 2);

    m_toName = makeEdit(fields, QStringLiteral("EMToName"));
    m_toEmail = makeEdit(fields, QStringLiteral("EMToEMail"));
    makeReadOnlyMaroon(m_toName);
    makeReadOnlyMaroon(m_toEmail);
    grid->addWidget(makeLabel(fields, QStringLiteral("To:"), QStringLiteral("LabelTo")), 2, 0);
    grid->addWidget(m_toName, 2, 1);
    grid->addWidget(m_toEmail, 2, 2);

    m_subject = makeEdit(fields, QStringLiteral("EMSubject"));
    makeReadOnlyMaroon(m_subject);
    grid->addWidget(makeLabel(fields, QStringLiteral("Subject:"), QStringLiteral("LabelSubject")), 3, 0);
    grid->addWidget(m_subject, 3, 1, 1, 2);

    m_server = makeEdit(fields, QStringLiteral("EMServer"));
    grid->addWidget(makeLabel(fields, QStringLiteral("Server:"), QStringLiteral("LabelServer")), 4, 0);
    grid->addWidget(m_server, 4, 1, 1, 2);

    m_user = makeEdit(fields, QStringLiteral("EMUser"));
    m_password = makeEdit(fields, QStringLiteral("EMPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    grid->addWidget(makeLabel(fields, QStringLiteral("User:"), QStringLiteral("LabelUser")), 5, 0);
    grid->addWidget(m_user, 5, 1);
    grid->addWidget(makeLabel(fields, QStringLiteral("Password:"), QStringLiteral("LabelPassword")), 6, 0);
    grid->addWidget(m_password, 6, 1);
    auto* hint = makeLabel(fields, QStringLiteral("Only if your mail server asks for a login"),
                           QStringLiteral("LabelLoginHint"));
    grid->addWidget(hint, 7, 1, 1, 2);

    m_sendButton = new QPushButton(QStringLiteral("Send it"), fields);
    m_sendButton->setObjectName(QStringLiteral("SendButton"));
    m_sendButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), fields);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    m_cancelButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(21);
    buttons->addStretch();
    buttons->addWidget(m_sendButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    grid->setRowMinimumHeight(8, 4);
    grid->addLayout(buttons, 9, 0, 1, 3);
    grid->setRowStretch(8, 1);

    m_panel = new QLabel(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_panel->setAlignment(Qt::AlignCenter);
    m_panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Only the weight is set, so the panel follows the dialog's font size.
    QFont panelFont;
    panelFont.setBold(true);
    m_panel->setFont(panelFont);
    QPalette panelPalette = m_panel->palette();
    panelPalette.setColor(QPalette::WindowText, kPurple);
    m_panel->setPalette(panelPalette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(fields, 1);
    column->addWidget(m_panel);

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
    fitToContents();
}

EmailDialog::~EmailDialog() = default;

void EmailDialog::setFields(const EmailFields& fields) {
    // A value longer than its box shows from its start, as typed text does.
    const auto put = [](QLineEdit* edit, const std::string& text) {
        edit->setText(QString::fromStdString(text));
        edit->setCursorPosition(0);
    };
    put(m_toName, fields.toName);
    put(m_toEmail, fields.toAddress);
    put(m_subject, fields.subject);
    // A script usually gives the same values each time, often empty ones for
    // the customer to fill. What the customer typed over a value stays when
    // the script gives that value again (after a failed send the customer
    // tries once more); a value the script changed replaces it.
    const auto offer = [&](QLineEdit* edit, const std::string& before, const std::string& now) {
        if (!m_given || before != now) put(edit, now);
    };
    const EmailFields before = m_given.value_or(EmailFields{});
    offer(m_server, before.server, fields.server);
    offer(m_fromName, before.fromName, fields.fromName);
    offer(m_fromEmail, before.fromAddress, fields.fromAddress);
    m_given = fields;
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

void EmailDialog::hideEvent(QHideEvent* event) {
    // The password lives no longer than one showing of the dialog.
    m_password->clear();
    QDialog::hideEvent(event);
}

void EmailDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitToContents();
}

void EmailDialog::fitToContents() {
    // The dialog keeps a fixed size, but never one smaller than its contents.
    QLayout* column = layout();
    if (!column) return;  // font changes while the constructor builds it
    const int textHeight = m_panel->fontMetrics().height() + 2 * m_panel->frameWidth() + 4;
    m_panel->setFixedHeight(std::max(kPanelHeight, textHeight));
    // Wide enough for the longest status, so no progress text is ever cut.
    int widest = 0;
    for (int code = 0; code < kStatusCodeCount; ++code)
        widest = std::max(widest, m_panel->fontMetrics().horizontalAdvance(smtpStatusText(code)));
    m_panel->setMinimumWidth(widest + 2 * m_panel->frameWidth() + 8);
    // The name and address boxes widen with the font, so an address that
    // fits at the standard size still fits at a larger one.
    for (QLineEdit* edit : {m_fromName, m_fromEmail, m_toName, m_toEmail, m_user, m_password})
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * kNameBoxChars);
    // Before the first show the children do not tell their layouts that
    // their font changed, so every layout forgets its sizes here.
    for (QLayout* inner : findChildren<QLayout*>()) inner->invalidate();
    column->invalidate();
    column->activate();
    QSize size = column->sizeHint().expandedTo(QSize(kClientWidth, kClientHeight));
    setFixedSize(size);
    // A hidden dialog gets no resize event, so its contents are placed now.
    column->setGeometry(rect());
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
        const QString typed = m_server->text().trimmed();
        sendFinished(false, typed.isEmpty() ? QString::fromUtf8(kNoServerText)
                                            : QString::fromStdString(serverNotFoundText(typed.toStdString())));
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
    m_sender->send(std::move(settings), std::move(bytes), m_fromEmail->text().trimmed(), m_toEmail->text().trimmed());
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
    qtplatform::execMessageBox({.icon = icon, .title = title, .text = text}, isVisible() ? this : parentWidget());
}

}  // namespace formsmith
