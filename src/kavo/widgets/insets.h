#pragma once

namespace Kavo {

// Margins that shrink a widget's hit area or a dialog's content area.
struct Insets {
    int mLeft = 0;
    int mTop = 0;
    int mRight = 0;
    int mBottom = 0;

    bool operator==(const Insets& other) const = default;
};

} // namespace Kavo
