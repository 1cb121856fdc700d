#include "kavo/ratio.h"

#include <cstdint>

namespace Kavo {

void Ratio::Set(int numerator, int denominator) {
    // 64-bit so that INT_MIN and -1 cannot overflow the remainder.
    int64_t a = numerator, b = denominator;
    while (b != 0) {
        const int64_t r = a % b;
        a = b;
        b = r;
    }
    if (a == 0)
        return;
    mNumerator = int(numerator / a);
    mDenominator = int(denominator / a);
}

} // namespace Kavo
