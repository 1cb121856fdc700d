#pragma once
#include <string>

namespace Kavo {

// What a Flash widget reports to its owner, with the widget's id.
class FlashListener {
public:
    virtual ~FlashListener() = default;
    virtual void AnimationEnded(int id) = 0;
    virtual void FlashCommand(int id, const std::string& command, const std::string& arguments) = 0;
};

} // namespace Kavo
