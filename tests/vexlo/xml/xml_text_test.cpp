#include "vexlo/xml/xml_text.h"

#include <gtest/gtest.h>

#include <string>

#include "kavo/resources/xml_parser.h"
#include "platform/code_page.h"

using namespace tarvo::vexlo;

// A parser's text from a file without a mark is code-page bytes: ASCII is kept as it came without
// the code page, and must still be what converting through it gives; a unit beyond a byte leaves
// the whole text as it came.
TEST(XmlText, SingleByteTextsWidenAsThroughTheCodePage) {
    Kavo::XMLParser parser;
    parser.OpenBuffer("<a/>", "plain.xml");
    ASSERT_TRUE(parser.ReadsSingleBytes());
    const std::wstring texts[] = {L"", L"plain words 123", std::wstring(40, L'~') + L"\x7F", L"\xC0\xE1 mixed",
                                  L"tail \x98", L"wide \x0416 \xC0"};
    for (const std::wstring& text : texts) {
        const bool bytes = text.find_first_of(L"\x0416") == std::wstring::npos;
        const std::wstring expected = bytes ? platform::cp1251::to_wide(std::wstring_view(text)) : text;
        EXPECT_EQ(parser_text_to_wide(parser, text), expected);
    }
}
