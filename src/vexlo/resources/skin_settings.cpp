// The skin settings and the two process-wide skins.
#include "kavo/app/kavo_app_base.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

namespace {

// Holds the settings together with the skins made from them. Members are destroyed in reverse
// order, so at exit both skins go before the strings.
struct SkinSettings {
    std::string skin_file;
    std::string common_skin_file;
    std::string language;
    std::string text_file;
    std::string resources_file = "properties/resources.xml";
    // File names are appended directly, so a folder given to set_data_folder has to end in a
    // separator too.
    std::string data_folder = "data/";
    math::Dimensions2<int> screen;
    bool on_demand = false;
    // Only stored for callers of resources_preloaded(); Skin's load_resources does not look at it.
    bool preloaded = false;
    std::unique_ptr<Skin> main;
    std::unique_ptr<Skin> common;
};

// Built on first use, so a setter also works when called during static initialisation.
SkinSettings& settings() {
    static SkinSettings instance;
    return instance;
}

Kavo::ResourceManager* application_resources() {
    return Kavo::gKavoApp ? Kavo::gKavoApp->mResourceManager.get() : nullptr;
}

} // namespace

// File names and the language take effect when a skin is next created, while the data folder and
// the on-demand switch are read at each use and act at once on existing skins.
void set_skin_file(const std::string& file) { settings().skin_file = file; }
void set_common_skin_file(const std::string& file) { settings().common_skin_file = file; }
void set_skin_language(const std::string& language) { settings().language = language; }
void set_skin_text_file(const std::string& file) { settings().text_file = file; }
void set_resources_file(const std::string& file) { settings().resources_file = file; }
void set_data_folder(const std::string& folder) { settings().data_folder = folder; }
// The string getters return references to the live settings, so a reference kept by a caller shows
// later changes.
const std::string& skin_file() { return settings().skin_file; }
const std::string& skin_language() { return settings().language; }
const std::string& skin_text_file() { return settings().text_file; }
const std::string& resources_file() { return settings().resources_file; }
const std::string& data_folder() { return settings().data_folder; }
void set_screen_dimensions(const math::Dimensions2<int>& dimensions) { settings().screen = dimensions; }
const math::Dimensions2<int>& screen_dimensions() { return settings().screen; }
void set_resources_on_demand(bool on_demand) { settings().on_demand = on_demand; }
bool resources_on_demand() { return settings().on_demand; }
void set_resources_preloaded(bool preloaded) { settings().preloaded = preloaded; }
bool resources_preloaded() { return settings().preloaded; }

Skin& create_skin() {
    SkinSettings& s = settings();
    // Destroys the old skin before the new one is built, so two main skins never exist together.
    // Pointers and references to the old one end here, and skin() stays null if construction
    // throws.
    s.main.reset();
    s.main = std::make_unique<Skin>(application_resources(), s.skin_file, s.language, s.text_file);
    return *s.main;
}

Skin& create_common_skin() {
    SkinSettings& s = settings();
    s.common.reset();
    s.common = Skin::make_common(application_resources(), s.common_skin_file, s.language);
    return *s.common;
}

Skin& create_skin_and_load(const std::string& group) {
    Skin& made = create_skin();
    // If this throws, the new skin stays in place as the current one, without the group.
    made.load_resources(group);
    return made;
}

Skin& create_common_skin_and_load(const std::string& group) {
    Skin& made = create_common_skin();
    made.load_resources(group);
    return made;
}

// Null before the first creation and after destroy_skin, so callers have to check.
Skin* skin() { return settings().main.get(); }
Skin* common_skin() { return settings().common.get(); }
// The skin's user counts go with it, and no group is freed by this; call free_resources first for
// groups that should be unloaded.
void destroy_skin() { settings().main.reset(); }
void destroy_common_skin() { settings().common.reset(); }

} // namespace tarvo::vexlo
