#include "tarvo/properties/property_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/crt_random.h"

namespace tarvo::properties {

namespace {

bool is_c_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

size_t skip_c_space(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && is_c_space(text[i]))
        ++i;
    return i;
}

// The int at `i` as a stream reads one in the "C" locale: white space, a sign,
// decimal digits. False (the stream's failure) when no digit follows or the
// number is beyond int; else `i` moves past it.
bool read_stream_int(std::string_view text, size_t& i, int& number) {
    size_t at = i + skip_c_space(text.substr(i));
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    const size_t digits = at;
    int64_t magnitude = 0;
    constexpr int64_t limit = int64_t(std::numeric_limits<int>::max()) + 1;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        magnitude = std::min(magnitude * 10 + (text[at] - '0'), limit + 1);
    if (at == digits || magnitude > (negative ? limit : limit - 1))
        return false;
    number = int(negative ? -magnitude : magnitude);
    i = at;
    return true;
}

} // namespace

namespace {

// Gives the integers of the list to `take` in order until it answers false.
template <class Take>
void read_int_list(std::string_view text, const Take& take) {
    size_t i = 0;
    for (int number = 0; read_stream_int(text, i, number);) {
        if (!take(number))
            break;
        i += skip_c_space(text.substr(i));
        if (i == text.size())
            break;
        ++i; // the separator, whatever character it is
    }
}

} // namespace

std::vector<int> parse_int_list(const std::string& text) {
    std::vector<int> numbers;
    read_int_list(text, [&numbers](int number) {
        // Room for a point or a colour at once: most lists are one of them.
        if (numbers.empty())
            numbers.reserve(4);
        numbers.push_back(number);
        return true;
    });
    return numbers;
}

size_t parse_int_list(std::string_view text, int* out, size_t most) {
    size_t count = 0;
    if (most > 0)
        read_int_list(text, [&](int number) {
            out[count++] = number;
            return count < most;
        });
    return count;
}

std::vector<std::string> split_semicolon_list(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t semicolon = text.find(';', start);
        if (semicolon == std::string::npos)
            break;
        pieces.push_back(text.substr(start, semicolon - start));
        start = semicolon + 1;
        while (start < text.size() && static_cast<unsigned char>(text[start]) <= 32)
            ++start;
    }
    if (start < text.size())
        pieces.push_back(text.substr(start));
    return pieces;
}

float random_fraction() { return float(platform::crt_rand()) / float(platform::crt_rand_max); }

int c_atoi(std::string_view text) {
    size_t i = skip_c_space(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t magnitude = 0;
    constexpr int64_t limit = int64_t(std::numeric_limits<int>::max()) + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit)
            magnitude = limit;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return int(value);
}

double c_atof(std::string_view text) {
    size_t i = skip_c_space(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // A second sign is no number (from_chars would take "-" after "+").
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return 0.0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Too large in magnitude overflows to infinity, too small underflows to 0.
        const std::string_view number(first, size_t(end - first));
        const size_t e = number.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (error != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

float c_atof_float(std::string_view text) {
    const double value = c_atof(text);
    if (std::isfinite(value) && std::fabs(value) > double(std::numeric_limits<float>::max()))
        return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return float(value);
}

std::string format_int(int value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string format_float(float value) {
    // As a stream in the classic locale writes it (six significant digits, as "%g"), without
    // making a stream: every default a holder gives a float value is written so.
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

} // namespace tarvo::properties
