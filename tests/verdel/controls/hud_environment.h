#pragma once
// What the HUD controls run on in tests: a main and a common skin made from
// XML text (with the test's skin images and fonts), in-memory-file property
// managers, pictures by file name for the game's resource cache, and a fresh
// resource cache. Declare skin resources on `skin`, then call install().
#include <cstdint>
#include <memory>
#include <string>

#include "kavo/graphics/memory_image.h"
#include "tarvo/properties/property_manager.h"
#include "vexlo/properties/property_manager_registry.h"
#include "verdel/model/resource_manager.h"
#include "verdel/support/property_managers.h"
#include "vexlo/support/skin_resources.h"

class HudEnvironment {
public:
    explicit HudEnvironment(const std::string& skin_xml = "<root/>", const std::string& strings_xml = "<root/>")
        : skin(skin_xml, strings_xml) {
        tarvo::verdel::ResourceManager::set_instance(std::make_shared<tarvo::verdel::ResourceManager>());
    }
    ~HudEnvironment() { tarvo::verdel::ResourceManager::set_instance(nullptr); }
    HudEnvironment(const HudEnvironment&) = delete;
    HudEnvironment& operator=(const HudEnvironment&) = delete;

    void install() { skin.install(); }
    // A picture file of the game's resource cache.
    void add_file(const std::string& name, int width, int height, uint32_t colour) {
        skin.app.add_picture(name, width, height, colour);
    }
    void add_file(const std::string& name, int width, int height, std::vector<uint32_t> pixels) {
        skin.app.add_picture(name, width, height, std::move(pixels));
    }
    // Sets (or adds) a property, telling its listeners.
    static void set_common(const std::string& path, const std::string& name, const std::string& value) {
        InMemoryPropertyManagers::set(*tarvo::vexlo::common_property_manager(), path, name, value);
    }
    static void set_language(const std::string& path, const std::string& name, const std::string& value) {
        InMemoryPropertyManagers::set(*tarvo::vexlo::language_property_manager(), path, name, value);
    }
    // A property's text; empty when missing.
    static std::string language_value(const std::string& path, const std::string& name) {
        return text_of(*tarvo::vexlo::language_property_manager(), path, name);
    }
    static std::string common_value(const std::string& path, const std::string& name) {
        return text_of(*tarvo::vexlo::common_property_manager(), path, name);
    }

    SkinResources skin;

private:
    static std::string text_of(tarvo::properties::PropertyManager& manager, const std::string& path,
                               const std::string& name) {
        const tarvo::properties::Properties* set = manager.find_properties(path);
        const tarvo::properties::Property* property = set ? set->find_property(name) : nullptr;
        return property ? property->value() : std::string();
    }
};

// A picture of one colour, owned by the caller.
inline std::unique_ptr<Kavo::MemoryImage> plain_picture(int width, int height, uint32_t colour) {
    auto image = std::make_unique<Kavo::MemoryImage>();
    image->Create(width, height);
    std::fill_n(image->GetBits(), size_t(width) * size_t(height), colour);
    image->BitsChanged();
    return image;
}
