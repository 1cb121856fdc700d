#pragma once
// The ids of one class of skinned framework-widget wrappers: the framework
// calls a shared listener with a widget id, and the registry finds the
// wrapper under it. Ids count from 1 per class and are never reused.
#include <map>

namespace tarvo::vexlo::impl {

template <class Wrapper, class Listener>
class WrapperRegistry {
public:
    static WrapperRegistry& instance() {
        static WrapperRegistry registry;
        return registry;
    }

    int add(Wrapper* wrapper) {
        wrappers_[++last_id_] = wrapper;
        return last_id_;
    }
    void remove(int id) { wrappers_.erase(id); }
    // Null when the id is not registered.
    Wrapper* find(int id) const {
        const auto it = wrappers_.find(id);
        return it == wrappers_.end() ? nullptr : it->second;
    }
    Listener* listener() { return &listener_; }

private:
    std::map<int, Wrapper*> wrappers_;
    Listener listener_;
    int last_id_ = 0;
};

} // namespace tarvo::vexlo::impl
