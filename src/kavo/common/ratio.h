#pragma once
// An aspect ratio kept in lowest terms.

namespace Kavo {

class Ratio {
public:
    int mNumerator = 1;
    int mDenominator = 1;

    Ratio() = default;
    Ratio(int numerator, int denominator) { Set(numerator, denominator); }

    // Divides both by their greatest common divisor (Euclid with the C remainder);
    // they must not both be 0.
    void Set(int numerator, int denominator)
    {
        int a = numerator;
        int b = denominator;
        while (b != 0) {
            const int r = a % b;
            a = b;
            b = r;
        }
        mNumerator = numerator / a;
        mDenominator = denominator / a;
    }

    bool operator==(const Ratio& other) const = default;
};

} // namespace Kavo
