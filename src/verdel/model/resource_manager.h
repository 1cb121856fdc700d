#pragma once
// The game's own cache of images and bitmap fonts by group and file name. A
// file is loaded on first request, the current language's copy first, and
// kept until its group is released or the cache is cleared. Callers get plain
// pointers, valid until then. The pest-preloading worker fills the cache
// while the main thread may ask it too, so a lock guards the maps.
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Kavo {
class DDImage;
class ImageFont;
class KavoAppBase;
} // namespace Kavo

namespace tarvo::verdel {

class ResourceManager {
public:
    // The process-wide cache, made on first use.
    static ResourceManager* instance();
    static std::shared_ptr<ResourceManager> instance_ptr();
    static void set_instance(std::shared_ptr<ResourceManager> cache);

    ResourceManager();
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // The image of the file (language copy first); null for an empty name or
    // a file that cannot be read, which is tried again on the next request.
    Kavo::DDImage* image(const std::string& group, const std::string& name);
    // The bitmap font of the descriptor file; null for an empty name, or, in
    // a new group, when only the language copy exists.
    Kavo::ImageFont* font(const std::string& group, const std::string& name);
    void release_group(const std::string& group);
    void clear();

private:
    template <class T>
    using Groups = std::map<std::string, std::map<std::string, std::unique_ptr<T>>>;

    template <class T>
    T* find(const Groups<T>& groups, const std::string& group, const std::string& name) const;
    Kavo::KavoAppBase* application();

    mutable std::mutex mutex_;
    Groups<Kavo::DDImage> images_;
    Groups<Kavo::ImageFont> fonts_;
    Kavo::KavoAppBase* app_ = nullptr;
};

} // namespace tarvo::verdel
