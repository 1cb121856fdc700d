#pragma once
// An aspect ratio kept in lowest terms (800 x 600 is 4/3).

namespace Kavo {

class Ratio {
public:
    Ratio() = default;
    Ratio(int numerator, int denominator) { Set(numerator, denominator); }

    // Divides both by their greatest common divisor (C remainder rules, so the
    // signs follow it). 0/0 has no ratio and leaves the value unchanged.
    void Set(int numerator, int denominator);

    bool operator==(const Ratio&) const = default;

    int mNumerator = 1;
    int mDenominator = 1;
};

} // namespace Kavo
