#pragma once
// The integer reading of StringToInt and WStringToInt (see common.h), here where a reader of many
// numbers, as a font descriptor is, can have it inline.
#include <cstddef>
#include <cstdint>

namespace Kavo {

template <typename String>
inline bool ParseInt(const String& text, int& out) {
    out = 0;
    if (text.empty())
        return false;
    uint32_t value = 0; // unsigned so that overflow wraps instead of being undefined
    size_t i = 0;
    const bool negative = text[0] == '-';
    if (negative)
        i = 1;
    bool hex = false;
    for (; i < text.size(); ++i) {
        const unsigned c = unsigned(text[i]);
        if (!hex && i == 1 && (c == 'x' || c == 'X') && value == 0) {
            hex = true;
        } else if (c >= '0' && c <= '9') {
            value = value * (hex ? 16 : 10) + (c - '0');
        } else if (hex && c >= 'a' && c <= 'f') {
            value = value * 16 + (c - 'a' + 10);
        } else if (hex && c >= 'A' && c <= 'F') {
            value = value * 16 + (c - 'A' + 10);
        } else {
            return false;
        }
    }
    out = int(negative ? 0u - value : value);
    return true;
}

} // namespace Kavo
