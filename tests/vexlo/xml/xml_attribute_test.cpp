#include "vexlo/xml/xml_attribute.h"

#include <gtest/gtest.h>

using namespace tarvo::vexlo::xml;

// Values short enough to be held in place and long ones on the heap must survive every copy and
// move a set makes of them, each still ending in a zero.
TEST(XmlAttribute, ValuesOfEveryLengthSurviveCopiesAndMoves) {
    const std::wstring values[] = {L"", L"fifteen units..", L"sixteen units...", std::wstring(40, L'\x0416')};
    AttributeSet set;
    // Inserted from the last name to the first, so that each goes in before all the others.
    for (size_t i = std::size(values); i-- > 0;)
        set.emplace(std::string(1, char('a' + i)), values[i]);
    AttributeSet copy = set;
    AttributeSet moved = std::move(copy);
    copy = moved;
    for (const AttributeSet* each : {&set, &copy, &moved}) {
        ASSERT_EQ(each->size(), std::size(values));
        size_t i = 0;
        for (const Attribute& attribute : *each) {
            EXPECT_EQ(attribute.name(), std::string(1, char('a' + i)));
            EXPECT_EQ(attribute.value(), values[i]);
            EXPECT_EQ(std::wstring(attribute.value_c_str()), values[i]);
            ++i;
        }
    }
    // ANSI text converts through the code page; a name given again keeps the first value.
    EXPECT_TRUE(set.emplace("z", std::string_view("\xC6 \x98")).second);
    EXPECT_FALSE(set.emplace("z", L"other").second);
    EXPECT_EQ(set.find("z")->value(), L"\x0416 \x0098");
    EXPECT_EQ(set.erase(Attribute("a")), 1u);
    EXPECT_EQ(set.find("a"), set.end());
}
