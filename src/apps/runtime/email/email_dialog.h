// The "E-Mail Order Form" dialog: the customer completes the sender, presses
// "Send it", and the report goes to the merchant over SMTP while the status
// panel shows how far the send has come.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "apps/runtime/email/smtp_sender.h"
#include "core/script/script_host.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace formsmith {

inline constexpr const char* kFromMissingText = "Enter your name and e-mail address in the \"From\" boxes";
inline constexpr const char* kSentText = "E-mail message sent successfully.";

// The status panel's text for a status code of the sender; empty for unknown codes.
QString smtpStatusText(int code);

// Settings tests use to reach a loopback server quickly and with their own CA.
struct EmailTestOverrides {
    std::optional<int> timeoutMs;
    QString extraCaFile;
    std::optional<TlsMode> tlsMode;  // instead of the mode the port selects
};

class EmailDialog : public QDialog {
    Q_OBJECT
public:
    // Shows a box the way the runtime does; tests capture the text instead.
    using MessageHook = std::function<void(MessageKind kind, const QString& text)>;

    explicit EmailDialog(QWidget* parent = nullptr);
    ~EmailDialog() override;

    // The six boxes ReportToEmail fills. The customer's own text in Server and
    // From stays when the script gives the same value as last time; User stays
    // as typed, and the password is cleared whenever the dialog closes.
    void setFields(const EmailFields& fields);
    // The live report; read when "Send it" is pressed. Null sends an empty body.
    void setReportLines(const std::vector<std::string>* lines);

    void setMessageHook(MessageHook hook);
    void setTestOverrides(const EmailTestOverrides& overrides);

    SmtpSender& sender() { return *m_sender; }

public slots:
    // Cancel, Escape and the close box: during a send this aborts it, and the
    // dialog closes once the sender reports the cancellation.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitToContents();
    void sendClicked();
    void showStatus(int code);
    void sendFinished(bool ok, const QString& error);
    void showMessage(MessageKind kind, const QString& text);

    QLineEdit* m_fromName = nullptr;
    QLineEdit* m_fromEmail = nullptr;
    QLineEdit* m_toName = nullptr;
    QLineEdit* m_toEmail = nullptr;
    QLineEdit* m_subject = nullptr;
    QLineEdit* m_server = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_sendButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QLabel* m_panel = nullptr;
    SmtpSender* m_sender = nullptr;
    const std::vector<std::string>* m_reportLines = nullptr;
    std::optional<EmailFields> m_given;  // what the last ReportToEmail gave
    MessageHook m_messageHook;
    EmailTestOverrides m_overrides;
};

}  // namespace formsmith
