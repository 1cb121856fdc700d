#pragma once
// The answer to every layout and looks question of the GUI and the game: a
// skin file (layout values) and a strings file (texts), each flattened to a
// map from key paths ("root/panel/@width", "root/app/title") to wide text.
// Typed values go through the skin's property manager first; a value taken
// from the skin becomes that property's default, so properties files and the
// property window override any skin value.
#include <map>
#include <memory>
#include <string>

#include "kavo/graphics/color.h"
#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"
#include "vexlo/resources/animation_data.h"
#include "vexlo/particles/particle_description.h"

namespace Kavo {
class Font;
class Image;
class MemoryImage;
class ResourceManager;
class XMLParser;
}

namespace tarvo::vexlo {

// Placeholders ("%price%") and the texts that replace them.
using TextParams = std::map<std::wstring, std::wstring>;
using KeyValues = std::map<std::string, std::wstring>;

// Adds the key paths of the parser's elements to `values`: attributes as the
// enclosing path, "/", the element, "/@" and the name; character data as the
// element's own path. A later element of a path replaces earlier values.
void flatten_xml(Kavo::XMLParser& parser, KeyValues& values);

// `text` with every placeholder of `params` replaced; a replacement is never
// searched again, so it may hold its own placeholder.
std::wstring replace_placeholders(std::wstring text, const TextParams& params);
std::string replace_placeholders(std::string text, const std::map<std::string, std::string>& params);

class Skin {
public:
    // The main skin: has `resources` parse the resources file and its
    // language variant, then reads the skin and the strings file.
    Skin(Kavo::ResourceManager* resources, const std::string& skin_file, const std::string& language,
         const std::string& strings_file);
    // The common skin: the skin file alone, properties in the common manager.
    static std::unique_ptr<Skin> make_common(Kavo::ResourceManager* resources, const std::string& skin_file,
                                             const std::string& language);

    // Typed values of an element path (attributes "position", "dimensions",
    // "offset", "color"); (0, 0) or (0, 0, 0, 255) when nothing gives one.
    math::Point2<int> position(const std::string& path);
    math::Dimensions2<int> dimensions(const std::string& path);
    math::Vector2<int> offset(const std::string& path);
    Kavo::Color color(const std::string& path);
    // Whole decimal numbers; without a value (or with a property that is not
    // a number) the first forms throw "Attempt to read incorrect value of parameter ...".
    float float_value(const std::string& path, const std::string& name);
    float float_value_or(const std::string& path, const std::string& name, float default_value);
    int int_value(const std::string& path, const std::string& name);
    int int_value_or(const std::string& path, const std::string& name, int default_value);
    // True when the text, lower-cased, is "true".
    bool bool_value(const std::string& path, const std::string& name);
    std::string string_value(const std::string& path, const std::string& name);
    bool string_value_if_exist(const std::string& path, const std::string& name, std::string& out);
    // The raw skin text of path "/@" name, narrowed; properties are not asked.
    std::string value(const std::string& path, const std::string& name) const;
    // Whether a property or the skin has the key ("path/@name"); a key
    // without "@" throws.
    bool value_exist(const std::string& key);
    bool attribute_exist(const std::string& path, const std::string& name);

    // The text of a key of the strings file; the key itself when it has none.
    std::wstring text(const std::string& key) const;
    // The text with every placeholder of `params` replaced (each occurrence once).
    std::wstring text_with(const std::string& key, const TextParams& params) const;
    bool text_exist(const std::string& key) const;
    bool text_attribute_exist(const std::string& path, const std::string& name) const;

    // Manifest resources by identifier; the first forms throw when missing.
    Kavo::MemoryImage* image(const std::string& id);
    Kavo::MemoryImage* find_image(const std::string& id);
    Kavo::Font* font(const std::string& id);
    Kavo::Font* find_font(const std::string& id);
    // The font named by the path's "id" attribute; null when that is empty.
    Kavo::Font* font_by_id_attribute(const std::string& path);

    // The data folder and the path's "path" attribute.
    std::string file_path(const std::string& path);
    std::shared_ptr<Kavo::MemoryImage> image_by_path(const std::string& path, bool no_cache = false);
    // The image of a file (its language variant first), cached even when it
    // failed (an empty pointer) unless `no_cache`.
    std::shared_ptr<Kavo::MemoryImage> file_image(const std::string& file_name, bool no_cache = false);
    // The frames of an image: its animation frame file, else its cel grid. Never empty.
    std::shared_ptr<AnimationData> animation_data(const Kavo::Image& image, bool no_cache = false);
    // The same by file name; empty when neither the frame file nor the image loads.
    std::shared_ptr<AnimationData> animation_data(const std::string& file_name, bool no_cache = false);
    // The description file named by the path's "psi" attribute, in the data folder.
    ParticleDescription particle_description(const std::string& path);

    // A user takes a resource group: loaded unless it is already or resources load on demand;
    // failure is logged and thrown with the resource manager's text, and takes nothing.
    void load_resources(const std::string& group);
    // The user gives it back. The group goes only with its last user, and only when this skin
    // loaded it: a screen made before the last one of its path is gone keeps its pictures.
    void free_resources(const std::string& group);
    // How many users hold the group; 0 when none.
    int resource_users(const std::string& group) const;
    void clear_image_cache() { images_.clear(); }

    bool is_common() const { return common_; }
    const KeyValues& values() const { return values_; }
    const KeyValues& texts() const { return texts_; }
    const std::string& language() const { return language_; }

private:
    Skin(Kavo::ResourceManager* resources, const std::string& language, bool common);
    void load_files(const std::string& skin_file, const std::string& strings_file);
    const std::string& manager_id() const;
    // The raw skin text of a key, narrowed (empty when absent).
    std::string skin_text(const std::string& path, const std::string& name) const;
    std::shared_ptr<AnimationData> frames_of(const Kavo::Image& image, const std::string& file_name, bool no_cache);

    bool common_ = false;
    KeyValues values_;
    KeyValues texts_;
    std::string language_;
    Kavo::ResourceManager* resources_ = nullptr;
    std::map<std::string, std::shared_ptr<Kavo::MemoryImage>> images_;
    std::map<std::string, std::shared_ptr<AnimationData>> animations_;
    struct GroupUse {
        int users = 0;
        bool loaded_here = false; // false for a group someone else loaded before the first user came
    };
    std::map<std::string, GroupUse> group_uses_;
};

// Skin settings, read by create_skin and create_common_skin.
void set_skin_file(const std::string& file);
void set_common_skin_file(const std::string& file);
void set_skin_language(const std::string& language);
void set_skin_text_file(const std::string& file);
void set_resources_file(const std::string& file);
void set_data_folder(const std::string& folder);
const std::string& skin_file();
const std::string& skin_language();
const std::string& skin_text_file();
const std::string& resources_file();
const std::string& data_folder();
void set_screen_dimensions(const math::Dimensions2<int>& dimensions);
const math::Dimensions2<int>& screen_dimensions();
void set_resources_on_demand(bool on_demand);
bool resources_on_demand();
// Every resource is loaded already: stepped group loads then load nothing.
void set_resources_preloaded(bool preloaded);
bool resources_preloaded();

// The two process-wide skins, made from the settings and the application's
// resource manager; making one replaces the previous.
Skin& create_skin();
Skin& create_common_skin();
Skin& create_skin_and_load(const std::string& group);
Skin& create_common_skin_and_load(const std::string& group);
Skin* skin();
Skin* common_skin();
void destroy_skin();
void destroy_common_skin();

} // namespace tarvo::vexlo
