/*
 * Loads images and fonts on demand and keeps them in maps by group and name, behind one
 * replaceable process-wide instance. A request looks in the map under the lock, loads the file
 * without it, then locks again to store the result. Two threads may therefore load the same name
 * at once; the first one stored wins, and both get that object.
 */
#include "verdel/model/resource_manager.h"

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/image_font.h"
#include "tarvo/file_system.h"
#include "vexlo/app/user_paths.h"

namespace tarvo::verdel {

namespace {

// Guards only the pointer to the shared instance; the cache's contents have their own mutex_.
std::mutex instance_mutex;

std::shared_ptr<ResourceManager>& global_instance() {
    static std::shared_ptr<ResourceManager> cache;
    return cache;
}

} // namespace

ResourceManager* ResourceManager::instance() {
    std::lock_guard lock(instance_mutex);
    auto& cache = global_instance();
    if (!cache)
        cache = std::make_shared<ResourceManager>();
    return cache.get();
}

// Unlike instance(), this makes nothing: the result is null until a cache was made or set.
std::shared_ptr<ResourceManager> ResourceManager::instance_ptr() {
    std::lock_guard lock(instance_mutex);
    return global_instance();
}

void ResourceManager::set_instance(std::shared_ptr<ResourceManager> cache) {
    std::lock_guard lock(instance_mutex);
    global_instance() = std::move(cache);
}

ResourceManager::ResourceManager() = default;
// Defined here because destroying the maps' unique_ptrs needs the full image and font types, which
// the header only declares.
ResourceManager::~ResourceManager() = default;

// The caller must hold mutex_. Searching with find rather than [] keeps a miss from adding an
// empty group, which font() would take for an existing one.
template <class T>
T* ResourceManager::find(const Groups<T>& groups, const std::string& group, const std::string& name) const {
    const auto g = groups.find(group);
    if (g == groups.end())
        return nullptr;
    const auto entry = g->second.find(name);
    return entry == g->second.end() ? nullptr : entry->second.get();
}

Kavo::KavoAppBase* ResourceManager::application() {
    std::lock_guard lock(mutex_);
    if (!app_)
        app_ = Kavo::gKavoApp;
    return app_;
}

Kavo::DDImage* ResourceManager::image(const std::string& group, const std::string& name) {
    if (name.empty())
        return nullptr;
    // Called before the lock below, since application() takes the same non-recursive mutex.
    Kavo::KavoAppBase* app = application();
    {
        std::lock_guard lock(mutex_);
        if (Kavo::DDImage* cached = find(images_, group, name))
            return cached;
    }
    if (!app)
        return nullptr;
    // Loaded outside the lock; should another thread have stored the name
    // meanwhile, its image stays and this one goes.
    Kavo::DDImage* found = app->GetImage(vexlo::language_data_path(name), true);
    if (!found)
        found = app->GetImage(name, true);
    if (!found)
        return nullptr;
    std::unique_ptr<Kavo::DDImage> loaded(found);
    std::lock_guard lock(mutex_);
    // The slot is made only after a successful load, so a failed one leaves no entry behind.
    auto& slot = images_[group][name];
    if (!slot)
        slot = std::move(loaded);
    return slot.get();
}

Kavo::ImageFont* ResourceManager::font(const std::string& group, const std::string& name) {
    if (name.empty())
        return nullptr;
    Kavo::KavoAppBase* app = application();
    const std::string localized = vexlo::language_data_path(name);
    bool group_exists;
    {
        std::lock_guard lock(mutex_);
        if (Kavo::ImageFont* cached = find(fonts_, group, name))
            return cached;
        // True once a font of the group was stored; releasing the group makes it new again.
        group_exists = fonts_.count(group) != 0;
    }
    std::string path = name;
    if (file_exists(localized)) {
        // A new group takes the language copy only beside a plain one.
        if (group_exists || file_exists(name))
            path = localized;
        else
            return nullptr;
    }
    auto loaded = std::make_unique<Kavo::ImageFont>(app, path);
    std::lock_guard lock(mutex_);
    auto& slot = fonts_[group][name];
    if (!slot)
        slot = std::move(loaded);
    return slot.get();
}

void ResourceManager::release_group(const std::string& group) {
    std::lock_guard lock(mutex_);
    images_.erase(group);
    fonts_.erase(group);
}

void ResourceManager::clear() {
    std::lock_guard lock(mutex_);
    images_.clear();
    fonts_.clear();
}

} // namespace tarvo::verdel
