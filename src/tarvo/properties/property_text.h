#pragma once
// Text functions for property values. Numbers read and print the way the C
// runtime does in its "C" locale, whatever the process locale is.
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::properties {

// Integers each followed by one separator character (white space is
// skipped, so any other character separates); stops at the first integer
// that does not read or when no separator follows. "10; 20" gives 10, 20;
// "10 20" gives 10, 0 (the 2 is taken as the separator).
std::vector<int> parse_int_list(const std::string& text);
// The first `most` integers of that list into `out`, without a vector; how many there were.
size_t parse_int_list(std::string_view text, int* out, size_t most);

// Pieces cut at every semicolon, each taken unchanged (an empty one too);
// after a semicolon characters of code 32 or less are skipped; the rest after
// the last semicolon counts when it is not empty.
std::vector<std::string> split_semicolon_list(const std::string& text);

// The C runtime's random number over 32767: 0 to 1 inclusive.
float random_fraction();

// As the C runtime's atoi: leading white space, a sign, digits; 0 when no
// number starts the text; saturates when out of range.
int c_atoi(std::string_view text);
// As the C runtime's atof: the longest decimal number at the start.
double c_atof(std::string_view text);
// atof narrowed to float; values beyond the float range become infinities.
float c_atof_float(std::string_view text);

// The texts a string stream writes with its default formatting: decimal
// for int, six significant digits and trailing zeros dropped for float.
std::string format_int(int value);
std::string format_float(float value);

} // namespace tarvo::properties
