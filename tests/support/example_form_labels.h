// What each input control of the example order form (examples/order-form.fss)
// is called for a screen reader: its component name and the text of the label
// that belongs to it. The core's pairing and the running form both answer to it.
#pragma once

#include <utility>

namespace formsmith::test {

inline constexpr std::pair<const char*, const char*> kExampleFormInputNames[] = {
    {"Catalog", "Choose how many of each product you want."},
    {"Qty1", "Seed mix"},
    {"Qty2", "Gloves"},
    {"Qty3", "Watering can"},
    {"Shipping", "Delivery:"},
    {"Name", "Name:"},
    {"Street", "Street:"},
    {"Town", "Town:"},
    {"Email", "E-mail:"},
    {"Phone", "Phone:"},
    {"Remarks", "Remarks:"},
    {"CardNumber", "Card number:"},
    {"CardExpiry", "Expires:"},
    {"CardHolder", "Card holder:"},
    {"PreviewList", "Preview List"},  // no label stands beside or above it: its name in words
};

}  // namespace formsmith::test
