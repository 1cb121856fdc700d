#pragma once
// The integer reading of StringToInt and WStringToInt (see common.h), here where a reader of many
// numbers, as a font descriptor is, can have it inline.
#include <cstddef>
#include <cstdint>

namespace Kavo {

// Decimal digits after an optional '-', or hexadecimal ones after "0x" or "-x" (either case of the
// x); values wrap as 32-bit unsigned numbers do. The sign alone, "0x" and "-x" read as 0.
template <typename String>
inline bool ParseInt(const String& text, int& out) {
    out = 0;
    const size_t size = text.size();
    if (size == 0)
        return false;
    uint32_t value = 0; // unsigned so that overflow wraps instead of being undefined
    const bool negative = text[0] == '-';
    size_t i = negative ? 1 : 0;
    for (; i < size; ++i) {
        const unsigned digit = unsigned(text[i]) - '0';
        if (digit > 9)
            break;
        value = value * 10 + digit;
    }
    if (i < size) {
        // Only an x second, after a zero or the sign, leads hexadecimal digits.
        if (i != 1 || value != 0 || (text[1] != 'x' && text[1] != 'X'))
            return false;
        for (i = 2; i < size; ++i) {
            const unsigned c = unsigned(text[i]);
            if (c - '0' <= 9)
                value = value * 16 + (c - '0');
            else if (c - 'a' <= 'f' - 'a')
                value = value * 16 + (c - 'a' + 10);
            else if (c - 'A' <= 'F' - 'A')
                value = value * 16 + (c - 'A' + 10);
            else
                return false;
        }
    }
    out = int(negative ? 0u - value : value);
    return true;
}

} // namespace Kavo
