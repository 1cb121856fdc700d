#pragma once
// The application under the game's tests: images come from a table of names
// instead of files, and the names asked for are recorded.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"

class TestApp : public Kavo::KavoAppBase {
public:
    // Image files that "exist": name to (width, height); every pixel opaque white.
    std::map<std::string, std::pair<int, int>> image_files;
    std::vector<std::string> image_requests;
    // Tests read the names asked for; a fuzz target, asking for thousands, turns the record off.
    bool record_requests = true;

    Kavo::DDImage* GetImage(const std::string& name, bool, int32_t) override {
        if (record_requests) {
            // The game's resource cache loads from a worker thread too.
            std::lock_guard lock(requests_mutex_);
            image_requests.push_back(name);
        }
        const auto found = image_files.find(name);
        if (found == image_files.end())
            return nullptr;
        auto* image = new Kavo::DDImage(nullptr);
        const auto [width, height] = found->second;
        std::vector<uint32_t> bits(size_t(width) * size_t(height), 0xFFFFFFFFu);
        image->SetBits(bits.data(), width, height);
        image->mFilePath = name;
        return image;
    }

private:
    std::mutex requests_mutex_;
};
