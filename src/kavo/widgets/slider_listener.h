#pragma once

namespace Kavo {

// What a slider reports; the value lies between 0 and 1. Not owned by the slider.
class SliderListener {
public:
    virtual ~SliderListener() = default;
    virtual void SliderValueChanged(int id, double value) {
        (void)id;
        (void)value;
    }
};

} // namespace Kavo
