// The form description the page is built from: JSON texts that carry any
// bytes, and the project model's geometry, kinds, labels and property rows.
#include "apps/web/form_description.h"

#include <gtest/gtest.h>

#include "core/project/component_properties.h"

namespace formsmith::web {
namespace {

TEST(JsonString, EscapesQuotesBackslashesAndControlBytesOnly) {
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"line\r\nnext\tcol", "\"line\\r\\nnext\\tcol\""},
        {std::string("nul\0bell\x07" "del\x7f", 13), "\"nul\\u0000bell\\u0007del\\u007f\""},
        {"Z\xC3\xB6" "e </script>", "\"Z\xC3\xB6" "e </script>\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(jsonString(c.text), c.json);
    }
}

ReadResult read(std::string_view text) { return readProjectText(text, ReadOptions{ReaderMode::Runtime}); }

TEST(DescribeForm, CarriesGeometryKindsLabelsAndClampedSpinValues) {
    const ReadResult result = read(
        "control=form\r\nwidth=300\r\nheight=200\r\ncaption=Shop\r\ndecimal=1\r\n"
        "control=label\r\npage=-1\r\nname=QtyLabel\r\nleft=8\r\ntop=12\r\nwidth=40\r\nheight=13\r\ncaption=&Qty:\r\n"
        "control=spinedit\r\npage=-1\r\nname=Qty\r\nleft=60\r\ntop=8\r\nwidth=50\r\nheight=22\r\n"
        "minvalue=1\r\nmaxvalue=9\r\nvalue=20\r\n"
        "control=edit\r\npage=-1\r\nname=NoteBox\r\nleft=8\r\ntop=80\r\nwidth=100\r\nheight=22\r\n");
    ASSERT_TRUE(result.ok()) << result.error;
    const std::string json = describeForm(result);
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '}');
    EXPECT_NE(json.find("\"ok\":true,\"error\":\"\""), std::string::npos);
    EXPECT_NE(json.find("\"form\":{\"width\":300,\"height\":200,\"caption\":\"Shop\",\"tabWidth\":0,\"decimal\":1}"),
              std::string::npos);
    EXPECT_NE(json.find("\"kind\":\"spinedit\",\"name\":\"Qty\",\"page\":-1,\"left\":60,\"top\":8,\"width\":50"),
              std::string::npos);
    // The value is shown within the limits, as the desktop form shows it.
    EXPECT_NE(json.find("\"minValue\":1,\"maxValue\":9,\"value\":9"), std::string::npos);
    // The spin edit is named by the label at position 0; the edit by its name in words.
    EXPECT_NE(json.find("\"labelled\":true,\"spokenName\":\"Qty:\",\"label\":0"), std::string::npos);
    EXPECT_NE(json.find("\"labelled\":true,\"spokenName\":\"Note Box\",\"label\":-1"), std::string::npos);
}

TEST(DescribeForm, ListsEveryPropertyRowAndReportsAReadError) {
    const std::string json = describeForm(read("control=form\r\nwidth=abc\r\n"));
    EXPECT_NE(json.find("\"ok\":false,\"error\":\"'abc' is not a valid integer value\""), std::string::npos);
    std::size_t rows = 0;
    for (std::size_t at = json.find("\"word\":"); at != std::string::npos; at = json.find("\"word\":", at + 1)) ++rows;
    EXPECT_EQ(rows, componentProperties().size());
    EXPECT_NE(json.find("{\"kind\":\"listbox\",\"word\":\"itemindex\",\"property\":" +
                        std::to_string(static_cast<int>(ComponentProperty::ItemIndex)) + "}"),
              std::string::npos);
}

}  // namespace
}  // namespace formsmith::web
