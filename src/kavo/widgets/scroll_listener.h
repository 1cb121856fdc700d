#pragma once

namespace Kavo {

// What a scroll bar reports. Not owned by the scroll bar.
class ScrollListener {
public:
    virtual ~ScrollListener() = default;
    virtual void ScrollValueChanged(int id, double value) {
        (void)id;
        (void)value;
    }
};

} // namespace Kavo
