/*
 * Checks the text conversions beneath the properties: lists of integers, lists split at
 * semicolons, lenient number reading, float formatting and a random fraction. The functions are
 * called directly, without sets or holders. Most tests run a table of input and expected result
 * and print the input on failure. Float formatting is compared with a standard stream instead of
 * fixed texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crt_random.h"
#include "tarvo/properties/property_text.h"

namespace {

using namespace tarvo::properties;

TEST(PropertiesText, ParseIntList) {
    // Reading alternates between a number and one separator character, and ends at the first
    // number that fails, keeping those before it. "5x-6" gives 5, takes x as the separator and
    // gives -6, while "x1" fails at once.
    const struct {
        const char* text;
        std::vector<int> numbers;
    } cases[] = {
        {"10; 20", {10, 20}},
        {"1,2,3", {1, 2, 3}},
        {"10 20", {10, 0}}, // the 2 is read as the separator
        {"42", {42}},
        {"", {}},
        {"x1", {}},
        {" -5 ;  +6 ", {-5, 6}},
        {"1;;2", {1}}, // the second separator is no number
        {"255; 128; 0; 64", {255, 128, 0, 64}},
        {"7;", {7}},
        {"\t7\n;\v-0 \f\r", {7, 0}},
        {"- 5", {}}, // no blank after the sign
        {"+-5", {}},
        {"-2147483648;2147483647", {-2147483648, 2147483647}},
        {"1;2147483648;3", {1}}, // beyond int fails the read
        {"1;-2147483649", {1}},
        {"99999999999999999999", {}},
        {"5x-6", {5, -6}},
        {"0x10", {0, 10}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_int_list(c.text), c.numbers) << '"' << c.text << '"';
        // Into an array, up to a bound: the same numbers, cut at the bound.
        for (const size_t most : {size_t(0), size_t(1), size_t(2), size_t(4)}) {
            // Four places match the largest bound tried, so a call that respects its bound cannot
            // write past the end.
            int numbers[4] = {};
            const size_t count = parse_int_list(std::string_view(c.text), numbers, most);
            ASSERT_EQ(count, std::min(most, c.numbers.size())) << '"' << c.text << "\" " << most;
            EXPECT_TRUE(std::equal(numbers, numbers + count, c.numbers.begin())) << '"' << c.text << '"';
        }
    }
}

TEST(PropertiesText, SplitSemicolonList) {
    // Blanks after a semicolon are dropped, but those before the first piece or at the end of a
    // piece stay. An empty piece counts between separators and not at the end, so "a;" has one
    // piece.
    const struct {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a; b;;c", {"a", "b", "", "c"}},
        {"a;", {"a"}},
        {"", {}},
        {"single", {"single"}},
        {"  lead; \t\ntrail ", {"  lead", "trail "}},
        {";x", {"", "x"}},
        {"a; ", {"a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(split_semicolon_list(c.text), c.pieces) << '"' << c.text << '"';
}

TEST(PropertiesText, RandomFractionSpansZeroToOne) {
    // Each call uses up the next forced value, so the order of the checks matters. 32767 gives
    // exactly 1, which makes the upper end part of the range.
    const platform::ForcedCrtRand forced({0, 32767, 16384});
    EXPECT_EQ(random_fraction(), 0.0f);
    EXPECT_EQ(random_fraction(), 1.0f);
    EXPECT_FLOAT_EQ(random_fraction(), 16384.0f / 32767.0f);
}

TEST(PropertiesText, RuntimeNumberReadingAtTheEdges) {
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal would
    // have a wider type.
    EXPECT_EQ(c_atoi("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(c_atoi("-99999999999"), -2147483647 - 1);
    EXPECT_EQ(c_atoi("\t 12"), 12);
    EXPECT_EQ(c_atoi("+-1"), 0);
    EXPECT_DOUBLE_EQ(c_atof(".5"), 0.5);
    EXPECT_DOUBLE_EQ(c_atof("1e-400"), 0.0);
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so the overflow appears when
    // the value is narrowed.
    EXPECT_EQ(c_atof_float("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(c_atof_float("-1e300"), -std::numeric_limits<float>::infinity());
    EXPECT_DOUBLE_EQ(c_atof("+-1"), 0.0);
}

} // namespace

// Floats are written as a stream in the classic locale writes them.
TEST(PropertiesText, FormatFloatWritesAsTheClassicStream) {
    // Covers the switches in notation: 0.0001 stays plain while 1e-05 needs an exponent, and
    // 999999.5 rounds up at six digits to 1e+06. Signed zeros, infinities and NaNs are included
    // for their signs.
    const float values[] = {0.0f,     -0.0f,   0.5f,      0.1f,       2.0f,        -3.25f,     1234567.0f, 123456.0f,
                            999999.5f, 1e-05f,  0.0001f,   1.0f / 3.0f, 1e20f,     -7.5e-12f,
                            std::numeric_limits<float>::max(),        std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),  std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN()};
    for (const float value : values) {
        std::ostringstream stream;
        // Without this the stream would follow the global locale, which may use another decimal
        // mark.
        stream.imbue(std::locale::classic());
        stream << value;
        EXPECT_EQ(tarvo::properties::format_float(value), stream.str()) << value;
    }
}
