// The example order form from examples/: it loads cleanly, totals follow
// the quantities, a bad card number warns, and the report's card lines are
// encrypted for the merchant's key and decrypt back.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "core/block/block_reader.h"
#include "core/crypto/key_file.h"
#include "email_test_support.h"
#include "formkit/list_controls.h"
#include "formkit/page_control.h"
#include "formkit/spin_edit.h"
#include "formkit/text_controls.h"
#include "runtime_test_support.h"

namespace formsmith::test {
namespace {

// The card lines the tests type only travel encrypted. (Four digits alone
// would not do: the hex of an encrypted block holds "4111" now and then.)
void expectNoCardLineInClear(const QString& text) {
    // Each string is a whole card line or field as the tests type it, so a match means plain card
    // data reached the text, not a chance run of hex digits.
    for (const char* plain : {"4111 1111 1111 1111", "4111111111111111", "12/29", "A EXAMPLE"})
        EXPECT_FALSE(text.contains(plain)) << "in the clear: " << plain;
}

class ExampleFormTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // FORMSMITH_EXAMPLES points at the shipped examples folder, so these tests run the order
        // form exactly as it ships.
        QFile file(FORMSMITH_EXAMPLES "/order-form.fss");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        load(file.readAll().toStdString());
        // A failed load stops every test here before any control lookup.
        ASSERT_TRUE(window->loaded());
        // The start script ran without showing any box, which the later tests rely on when they
        // count boxes.
        ASSERT_TRUE(modals.boxes.empty());
    }

    // Gives the text shown by the FormLabel with this name, which is where the form writes its
    // sums.
    QString caption(const std::string& label) { return control<FormLabel>(label)->caption(); }

    void typeQuantity(const std::string& name, const QString& digits) {
        auto* spin = control<FormSpinEdit>(name);
        // Focus comes first so the keys go to the spin box the way a customer's typing would.
        spin->setFocus();
        // Selecting all makes the typed digits replace the current value instead of adding to it.
        spin->lineEdit()->selectAll();
        QTest::keyClicks(spin->lineEdit(), digits);
    }
};

TEST_F(ExampleFormTest, StartScriptFillsTheCatalogueInColumns) {
    // Three pages, of which the card fields sit on the third (tab index 2 in the card test).
    EXPECT_EQ(window->pageControl()->count(), 3);
    const QStringList catalogue = control<FormListBox>("Catalog")->items();
    ASSERT_EQ(catalogue.size(), 3);
    // The fixed-width columns pad each name so the prices line up on the right.
    EXPECT_EQ(catalogue[0], "Seed mix, 1 kg                4.95");
    EXPECT_EQ(catalogue[2], "Watering can, 10 l           18.00");
    EXPECT_EQ(caption("Total"), "0.00");
    EXPECT_EQ(caption("ShipCost"), "0.00") << "nothing to deliver costs nothing";
}

// Worked sums: 3 x 4.95 = 14.85, plus 3.95 delivery, gives 18.80; then 2 x 12.50 adds 25.00 for
// 43.80; express delivery at 9.95 adds 6.00 for 49.80; gift wrap adds 2.50 to the subtotal (42.35)
// and to the total (52.30).
TEST_F(ExampleFormTest, TotalsFollowQuantitiesDeliveryAndGiftWrap) {
    showWindow();
    typeQuantity("Qty1", "3");  // 3 x 4.95
    EXPECT_EQ(caption("SubTotal"), "14.85");
    EXPECT_EQ(caption("ShipCost"), "3.95");
    EXPECT_EQ(caption("Total"), "18.80");
    typeQuantity("Qty2", "2");  // + 2 x 12.50
    EXPECT_EQ(caption("Total"), "43.80");
    auto* shipping = control<FormComboBox>("Shipping");
    shipping->setFocus();
    QTest::keyClick(shipping, Qt::Key_Down);  // express courier
    EXPECT_EQ(caption("ShipCost"), "9.95");
    EXPECT_EQ(caption("Total"), "49.80");
    // The click lands at a fixed point near the control's top-left corner rather than at its
    // centre.
    QTest::mouseClick(window->control("GiftWrap"), Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(caption("SubTotal"), "42.35");
    EXPECT_EQ(caption("Total"), "52.30");
}

TEST_F(ExampleFormTest, BadCardNumberWarnsWhenTheCustomerMovesOn) {
    showWindow();
    QTabBar* bar = window->pageControl()->tabBar();
    // Opens the third page by clicking its tab, as a customer would, so the card field is visible
    // and can take focus.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    auto* card = control<FormEdit>("CardNumber");
    card->setFocus();
    // This number differs from the one the other tests accept only in its last digit.
    QTest::keyClicks(card, "4111 1111 1111 1112");
    // Tab moves focus away from the field; the warning comes then, not while typing.
    QTest::keyClick(card, Qt::Key_Tab);
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].title, "Information");
    EXPECT_EQ(modals.boxes[0].text, "The card number does not look right. Please check it.");
}

TEST_F(ExampleFormTest, PreviewHidesTheCardForEveryoneButTheMerchant) {
    // Setting the values directly skips the keyboard, since this test is about the report and not
    // about typing.
    control<FormSpinEdit>("Qty1")->setValue(2);
    control<FormEdit>("Name")->setText("Ann Example");
    control<FormEdit>("CardNumber")->setText("4111 1111 1111 1111");
    control<FormEdit>("CardExpiry")->setText("12/29");
    control<FormEdit>("CardHolder")->setText("A EXAMPLE");
    QTest::mouseClick(window->control("PreviewButton"), Qt::LeftButton);
    // No box means the preview passed every check the form makes before building the report.
    ASSERT_TRUE(modals.boxes.empty());

    const QStringList preview = control<FormListBox>("PreviewList")->items();
    EXPECT_EQ(preview.value(0), "Order for Larkmoor Garden Supplies");
    EXPECT_TRUE(preview.contains("Name:     Ann Example"));
    EXPECT_TRUE(preview.contains("  2  Seed mix, 1 kg                  9.90"));
    // 2 x 4.95 = 9.90 plus 3.95 delivery gives 13.85.
    EXPECT_TRUE(preview.contains("     Total                          13.85"));
    EXPECT_TRUE(preview.contains("Payment:  Credit card"));
    expectNoCardLineInClear(preview.join('\n'));

    // This key is read from the test data folder; the mail test reads the one in the examples
    // folder.
    const crypto::KeyLoadResult key = crypto::loadKeyFile(FORMSMITH_TEST_DATA "/runtime/merchant-1536.fsk");
    ASSERT_TRUE(key.ok) << key.message;
    QStringList plain;
    // In Console mode the reader hands each decrypted line to the lambda, which collects them in
    // `plain`.
    BlockReader reader(key.key, BlockReader::Mode::Console,
                       [&plain](std::string_view line) { plain << QString::fromStdString(std::string(line)); });
    // All preview lines go in, clear and encrypted alike; finish() reports whether decryption
    // worked and why not.
    for (const QString& line : preview) reader.feed(line.toStdString());
    ASSERT_TRUE(reader.finish()) << reader.message();
    const qsizetype start = plain.indexOf("-----Start Decrypt-----");
    ASSERT_GE(start, 0);
    // The four lines right after the start marker are the card fields, then the stop marker.
    EXPECT_EQ(plain.mid(start + 1, 4), QStringList({"Card:     4111 1111 1111 1111", "Expires:  12/29",
                                                    "Holder:   A EXAMPLE", "-----Stop Decrypt-----"}));
}

TEST_F(ExampleFormTest, IncompleteOrdersAreRefusedWithAHint) {
    // Three presses, each failing on a different check: no product yet, then no name, then the
    // four-digit card number. Each press shows exactly one box.
    QTest::mouseClick(window->control("PreviewButton"), Qt::LeftButton);
    control<FormSpinEdit>("Qty3")->setValue(1);
    QTest::mouseClick(window->control("PreviewButton"), Qt::LeftButton);
    control<FormEdit>("Name")->setText("Ann Example");
    control<FormEdit>("CardNumber")->setText("1234");
    QTest::mouseClick(window->control("PreviewButton"), Qt::LeftButton);
    ASSERT_EQ(modals.boxes.size(), 3u);
    EXPECT_EQ(modals.boxes[0].text, "Please choose at least one product.");
    EXPECT_EQ(modals.boxes[1].text, "Please enter your name on the page Your details.");
    EXPECT_EQ(modals.boxes[2].text, "Please enter a valid card number.");
    // No refused press leaves any lines in the preview.
    EXPECT_EQ(control<FormListBox>("PreviewList")->count(), 0);
}

TEST_F(ExampleFormTest, DeliversTheEncryptedOrderToAMailServer) {
    SmtpTestServer server;
    ASSERT_TRUE(server.started());
    control<FormSpinEdit>("Qty2")->setValue(1);
    control<FormEdit>("Name")->setText("Ann Example");
    control<FormEdit>("Email")->setText("ann@example.org");
    control<FormEdit>("CardNumber")->setText("4111 1111 1111 1111");
    control<FormEdit>("CardExpiry")->setText("12/29");
    control<FormEdit>("CardHolder")->setText("A EXAMPLE");

    // The customer only points the dialog at the local server and sends.
    modals.then([&server](QWidget* dialog) {
        ASSERT_EQ(dialog->objectName(), "EMailForm");
        EXPECT_EQ(dialog->findChild<QLineEdit*>("EMFromName")->text(), "Ann Example");
        EXPECT_EQ(dialog->findChild<QLineEdit*>("EMToEMail")->text(), "orders@larkmoor.example");
        dialog->findChild<QLineEdit*>("EMServer")->setText(server.address());
        dialog->findChild<QPushButton*>("SendButton")->click();
    });
    QTest::mouseClick(window->control("SendButton"), Qt::LeftButton);
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].title, "Information");
    EXPECT_EQ(modals.boxes[0].text, "E-mail message sent successfully.");

    // The server's messages are counted from 1, so rawMessage(1) is the single message sent.
    ASSERT_EQ(server.messageCount(), 1);
    const QString message = QString::fromUtf8(server.rawMessage(1));
    EXPECT_TRUE(message.contains("To: Larkmoor Garden Supplies <orders@larkmoor.example>")) << message.toStdString();
    EXPECT_TRUE(message.contains("Subject: Order from the order form"));
    expectNoCardLineInClear(message);

    // The body starts after the first empty line, which ends the mail headers; it is split on the
    // CRLF line ends mail uses.
    const QStringList body = message.mid(message.indexOf("\r\n\r\n") + 4).split("\r\n");
    const crypto::KeyLoadResult key = crypto::loadKeyFile(FORMSMITH_EXAMPLES "/merchant-1536.fsk");
    ASSERT_TRUE(key.ok) << key.message;
    QStringList plain;
    BlockReader reader(key.key, BlockReader::Mode::Console,
                       [&plain](std::string_view line) { plain << QString::fromStdString(std::string(line)); });
    for (const QString& line : body) reader.feed(line.toStdString());
    ASSERT_TRUE(reader.finish()) << reader.message();
    // One order line for the single pair of gloves at 12.50; the regular expression allows any
    // padding between name and price.
    EXPECT_EQ(plain.filter(QRegularExpression("^  1  Garden gloves +12\\.50$")).size(), 1) << message.toStdString();
    const qsizetype start = plain.indexOf("-----Start Decrypt-----");
    ASSERT_GE(start, 0);
    EXPECT_EQ(plain.mid(start + 1, 4), QStringList({"Card:     4111 1111 1111 1111", "Expires:  12/29",
                                                    "Holder:   A EXAMPLE", "-----Stop Decrypt-----"}));
}

}  // namespace
}  // namespace formsmith::test
