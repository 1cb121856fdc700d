#pragma once
// The direction images of one animation name for every pest kind, loaded
// once per kind and shared by every pest.
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kavo {
class Image;
class MemoryImage;
} // namespace Kavo

namespace tarvo::vexlo {
class VexloPropertyHolder;
}

namespace tarvo::verdel {

class BugAnimationSelecter {
public:
    explicit BugAnimationSelecter(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // The 8 direction images of the kind, loaded on first request.
    const std::vector<Kavo::Image*>& animations(const std::string& kind);
    bool has_kind(const std::string& kind) const { return animations_.count(kind) != 0; }

private:
    std::string name_;
    std::map<std::string, std::vector<Kavo::Image*>> animations_;
    std::list<std::shared_ptr<Kavo::MemoryImage>> mirrored_;
    std::map<std::string, std::vector<std::string>> file_names_;
    std::list<std::shared_ptr<vexlo::VexloPropertyHolder>> holders_;
};

} // namespace tarvo::verdel
