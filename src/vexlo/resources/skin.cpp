/*
 * Answers lookups of layout values, texts, images, fonts, animation frames and resource groups
 * from two flattened XML files, a property manager and a resource manager. The typed getters open
 * a holder for an element path and prefer a property found there; otherwise they parse the skin
 * text and register the result as a property. Texts come from the strings map alone and bypass the
 * properties. Images and frames read from files are cached in the skin by file name, and resource
 * groups are counted by user. Settings such as the data folder are read from global state during
 * the calls, so they have to be set first.
 */
#include "vexlo/resources/skin.h"
#include "vexlo/resources/missing_texts.h"

#include <exception>
#include <mutex>
#include <set>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/image.h"
#include "kavo/resources/resource_manager.h"
#include "kavo/resources/xml_parser.h"
#include "platform/code_page.h"
#include "tarvo/code_page.h"
#include "tarvo/logger.h"
#include "tarvo/properties/properties.h"
#include "tarvo/properties/property.h"
#include "tarvo/properties/property_text.h"
#include "tarvo/report_throw.h"
#include "vexlo/config/config_attribute.h"
#include "vexlo/paths/path_utils.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "vexlo/xml/xml_text.h"

namespace tarvo::vexlo {

namespace {

constexpr const char* source_file = "..\\src\\tarvo\\vexlo\\gui\\Skin";

// Never returns, so callers can use the parsed number after the check without an else branch.
[[noreturn]] void report_cast_error(const std::string& path, const std::string& name) {
    const std::string message = "Attempt to read incorrect value of parameter '" + name + "' on a path '" + path + "'";
    throw_runtime_error({source_file, 0, "tarvo::vexlo::{anonymous}::report_cast_error"}, message.c_str());
}

// Has to build the same form as flatten_xml, since lookups match whole keys; value_exist splits
// this form again at the "@".
std::string key_of(const std::string& path, const std::string& name) { return path + "/@" + name; }

// The file name with "_" and the language before its extension.
std::string language_variant(const std::string& file_name, const std::string& language) {
    // Only a dot after the last slash counts as the start of an extension:
    // "properties/resources.xml" with "ru" gives "properties/resources_ru.xml", but "a.b/pic"
    // gives "a.b/pic_ru".
    const size_t name_start =
        file_name.find_last_of("\\/") == std::string::npos ? 0 : file_name.find_last_of("\\/") + 1;
    const size_t dot = file_name.rfind('.');
    const size_t insert_at = dot == std::string::npos || dot < name_start ? file_name.size() : dot;
    return file_name.substr(0, insert_at) + "_" + language + file_name.substr(insert_at);
}

// The language folder after the data folder (data/ru/... for data/...); empty when the name is not in it.
std::string language_data_path(const std::string& file_name, const std::string& language) {
    const std::string& folder = data_folder();
    if (language.empty() || file_name.compare(0, folder.size(), folder) != 0)
        return {};
    // Joined without a separator, so the data folder has to end in one: "data/ui/a.png" with "ru"
    // gives "data/ru/ui/a.png".
    return folder + language + "/" + file_name.substr(folder.size());
}

// Integers each followed by one separator (parse_int_list), at most `most` of them.
std::vector<int> skin_numbers(const std::string& text, size_t most) {
    std::vector<int> numbers = properties::parse_int_list(text);
    if (numbers.size() > most)
        numbers.resize(most);
    return numbers;
}

template <class Pair>
Pair skin_pair(const std::string& text) {
    // Keeping up to three numbers lets a list that is too long be told from a pair: 10 and 20 give
    // (10, 20), while one number or three give the default pair.
    const std::vector<int> n = skin_numbers(text, 3);
    return n.size() == 2 ? Pair(n[0], n[1]) : Pair();
}

Kavo::Color skin_color(const std::string& text) {
    // Three numbers get 255 as the fourth component, a fourth number replaces it, and a fifth is
    // ignored. Fewer than three give (0, 0, 0, 255).
    const std::vector<int> n = skin_numbers(text, 5);
    if (n.size() < 3)
        return Kavo::Color(0, 0, 0, 255);
    return Kavo::Color(n[0], n[1], n[2], n.size() > 3 ? n[3] : 255);
}

bool is_true(std::string text) {
    // Works on its own copy and folds only A to Z, so the result does not depend on the locale.
    // "TRUE" passes; "1" and "yes" do not.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text == "true";
}

// The property of `name` in the holder's set (or a set it inherits), or null.
const properties::Property* property_of(const VexloPropertyHolder& holder, const std::string& name) {
    // A holder without a property set counts the same as a missing property, which sends the
    // callers on to the skin text.
    return holder.properties() ? holder.properties()->find_property(name) : nullptr;
}

} // namespace

void flatten_xml(Kavo::XMLParser& parser, KeyValues& values) {
    // Plain tags give their attributes as bytes: names are the narrow texts already, and values
    // convert through the code page as the parser's texts of a file without a mark do (the bytes
    // after a UTF-8 mark are ASCII, the same either way). A repeated name's last value stays, as in
    // the element's map.
    parser.SetGivesPlainAttributesAsBytes(true);
    Kavo::XMLElement element;
    std::string key;
    while (parser.NextElement(&element)) {
        if (element.mKind == Kavo::XMLElement::KIND_START) {
            const auto* plain = parser.PlainAttributes();
            // A null `plain` means the attributes are in the element's map instead. Elements
            // without attributes are left before a path is built for them.
            if (plain ? plain->empty() : element.mAttributes.empty())
                continue;
            key = parser_element_path(parser, element);
            key += "/@";
            // The path is built once per element and the buffer reused: for "root/panel/@" the
            // stem is 12, and each attribute cuts the key back to 12 characters before adding its
            // name.
            const size_t stem = key.size();
            if (plain) {
                for (const auto& attribute : *plain) {
                    key.resize(stem);
                    key += attribute.name;
                    values[key] = platform::cp1251::to_wide(attribute.value);
                }
                continue;
            }
            for (const auto& [name, value] : element.mAttributes) {
                key.resize(stem);
                key += parser_text_to_narrow(parser, name);
                values[key] = parser_text_to_wide(parser, value);
            }
        } else if (element.mKind == Kavo::XMLElement::KIND_TEXT) {
            // A text's section is the path of the element it stands in.
            values[parser_text_to_narrow(parser, element.mSection)] = parser_text_to_wide(parser, element.mValue);
        }
    }
    // The parser belongs to the caller, so the byte mode set above must not outlast this call; it
    // ends up off whatever it was before.
    parser.SetGivesPlainAttributesAsBytes(false);
}

// Only stores the fields. The values and texts stay empty until load_files runs, which both public
// ways of making a skin see to.
Skin::Skin(Kavo::ResourceManager* resources, const std::string& language, bool common)
    : common_(common), language_(language), resources_(resources) {}

Skin::Skin(Kavo::ResourceManager* resources, const std::string& skin_file, const std::string& language,
           const std::string& strings_file)
    : Skin(resources, language, false) {
    // The base file is parsed first and its language variant second. Without a resource manager
    // the skin still answers layout and text questions.
    if (resources_) {
        resources_->ParseResourcesFile(resources_file());
        resources_->ParseResourcesFile(language_variant(resources_file(), language));
    }
    load_files(skin_file, strings_file);
}

std::unique_ptr<Skin> Skin::make_common(Kavo::ResourceManager* resources, const std::string& skin_file,
                                        const std::string& language) {
    // std::make_unique cannot reach the private constructor, while this static member can.
    std::unique_ptr<Skin> made(new Skin(resources, language, true));
    // The empty strings name makes load_files skip that file, so text() of a common skin gives
    // back the key.
    made->load_files(skin_file, std::string());
    return made;
}

void Skin::load_files(const std::string& skin_file, const std::string& strings_file) {
    // Each file gets a parser of its own. A file that cannot be opened leaves its map empty
    // without an error, and later lookups then behave as if the keys were absent.
    for (auto [file, map] : {std::pair{&skin_file, &values_}, std::pair{&strings_file, &texts_}}) {
        if (file->empty())
            continue;
        Kavo::XMLParser parser;
        if (parser.OpenFile(*file))
            flatten_xml(parser, *map);
    }
}

// Every holder this skin opens uses this id, so reads and registrations of one skin go to the same
// manager.
const std::string& Skin::manager_id() const { return common_ ? common_property_manager_id : lang_property_manager_id; }

// An absent attribute and an empty one look alike here; value_exist tells them apart.
std::string Skin::skin_text(const std::string& path, const std::string& name) const {
    const auto it = values_.find(key_of(path, name));
    return it == values_.end() ? std::string() : to_narrow_string(it->second);
}

std::string Skin::value(const std::string& path, const std::string& name) const { return skin_text(path, name); }

// A typed value: the property's text when the set has the property, else the
// skin text, which then becomes the property's default.
template <class T, class FromProperty, class FromSkin, class Create>
T property_or_skin(const std::string& manager_id, const std::string& path, const std::string& name,
                   const std::string& skin_text, FromProperty from_property, FromSkin from_skin, Create create) {
    VexloPropertyHolder holder(manager_id, path);
    // Property text and skin text go through separate readers, because the skin's number lists
    // have their own rules for missing and surplus numbers.
    if (const properties::Property* property = property_of(holder, name))
        return from_property(property->value());
    const T found = from_skin(skin_text);
    // Registers the parsed result even when the skin had no usable text, so a missing position is
    // registered as the default point.
    create(holder, name, found);
    return found;
}

math::Point2<int> Skin::position(const std::string& path) {
    using Point = math::Point2<int>;
    return property_or_skin<Point>(
        manager_id(), path, "position", skin_text(path, "position"), [](const std::string& t) { return read_point(t); },
        skin_pair<Point>, [](VexloPropertyHolder& h, const std::string& n, const Point& v) { h.point_value(n, v); });
}

math::Dimensions2<int> Skin::dimensions(const std::string& path) {
    using Size = math::Dimensions2<int>;
    return property_or_skin<Size>(
        manager_id(), path, "dimensions", skin_text(path, "dimensions"),
        [](const std::string& t) { return read_dimensions(t); }, skin_pair<Size>,
        [](VexloPropertyHolder& h, const std::string& n, const Size& v) { h.dimensions_value(n, v); });
}

math::Vector2<int> Skin::offset(const std::string& path) {
    using Offset = math::Vector2<int>;
    return property_or_skin<Offset>(
        manager_id(), path, "offset", skin_text(path, "offset"), [](const std::string& t) { return read_offset(t); },
        skin_pair<Offset>, [](VexloPropertyHolder& h, const std::string& n, const Offset& v) { h.offset_value(n, v); });
}

Kavo::Color Skin::color(const std::string& path) {
    return property_or_skin<Kavo::Color>(
        manager_id(), path, "color", skin_text(path, "color"), read_color, skin_color,
        [](VexloPropertyHolder& h, const std::string& n, const Kavo::Color& v) { h.color_value(n, v); });
}

float Skin::float_value(const std::string& path, const std::string& name) {
    VexloPropertyHolder holder(manager_id(), path);
    float number = 0;
    // An existing property decides alone: if its text is not a number the call throws, and the
    // skin text is not tried instead.
    if (const properties::Property* property = property_of(holder, name)) {
        if (!parse_whole_float(property->value(), number))
            report_cast_error(path, name);
        return number;
    }
    if (!parse_whole_float(skin_text(path, name), number))
        report_cast_error(path, name);
    // Reached only after a successful parse, so a bad skin text leaves no property behind.
    holder.float_value(name, number);
    return number;
}

float Skin::float_value_or(const std::string& path, const std::string& name, float default_value) {
    VexloPropertyHolder holder(manager_id(), path);
    float number = 0;
    if (const properties::Property* property = property_of(holder, name)) {
        if (!parse_whole_float(property->value(), number))
            report_cast_error(path, name);
        return number;
    }
    // The default stands in for a skin text that is absent or not a number, and is then registered
    // like a found value. With 5 registered by a first call, a later call that passes 7 finds the
    // property and gets 5.
    if (!parse_whole_float(skin_text(path, name), number))
        number = default_value;
    holder.float_value(name, number);
    return number;
}

// The conversion drops the fraction, so 12.9 becomes 12 and -12.9 becomes -12. Whole numbers pass
// through float exactly up to 16777216.
int Skin::int_value(const std::string& path, const std::string& name) { return int(float_value(path, name)); }

int Skin::int_value_or(const std::string& path, const std::string& name, int default_value) {
    return int(float_value_or(path, name, float(default_value)));
}

std::string Skin::string_value(const std::string& path, const std::string& name) {
    VexloPropertyHolder holder(manager_id(), path);
    if (const properties::Property* property = property_of(holder, name))
        return property->value();
    const std::string found = skin_text(path, name);
    // Registers an empty text too, so merely asking for an absent attribute makes a property of
    // it.
    holder.value(name, found);
    return found;
}

bool Skin::bool_value(const std::string& path, const std::string& name) {
    VexloPropertyHolder holder(manager_id(), path);
    if (const properties::Property* property = property_of(holder, name))
        return is_true(property->value());
    // An absent attribute is registered as the text "false", not as an empty one. Other text is
    // registered as it stands and reads as false unless it is "true".
    std::string found = skin_text(path, name);
    if (found.empty())
        found = "false";
    holder.value(name, found);
    return is_true(found);
}

bool Skin::string_value_if_exist(const std::string& path, const std::string& name, std::string& out) {
    // The check has to come first: string_value registers a property even for an absent attribute,
    // and attribute_exist would then find it. `out` keeps its old content when the result is
    // false.
    if (!attribute_exist(path, name))
        return false;
    out = string_value(path, name);
    return true;
}

bool Skin::value_exist(const std::string& key) {
    const size_t at = key.rfind('@');
    if (at == std::string::npos)
        throw_runtime_error({source_file, 0, "tarvo::vexlo::Skin::value_exist"},
                            "Invalid path at attempt to check up existence of attribute");
    // For "root/panel/@width" the "@" is at 11, so the path is the first 10 characters,
    // "root/panel", and the name is "width". The test for 0 keeps at - 1 from wrapping around when
    // the key starts with "@".
    const std::string path = key.substr(0, at == 0 ? 0 : at - 1);
    const std::string name = key.substr(at + 1);
    // Runs ahead of the lookup, so whatever it changes for this path and name is seen below.
    move_property(path, name, common_);
    if (properties::PropertyManager* manager = property_manager_by_id(manager_id())) {
        const properties::Properties* set = manager->find_properties(path);
        if (set && set->find_property(name))
            return true;
    }
    const auto it = values_.find(key);
    if (it == values_.end())
        return false;
    // A key found only in the skin is registered as a property here, so this question changes the
    // manager and cannot be treated as a pure read.
    VexloPropertyHolder(manager_id(), path).value(name, to_narrow_string(it->second));
    return true;
}

bool Skin::attribute_exist(const std::string& path, const std::string& name) { return value_exist(key_of(path, name)); }

namespace {

// The keys asked of a strings file that lacks them; loading threads ask too.
struct MissingTexts {
    std::mutex mutex;
    std::set<std::string> seen;
    // The same keys as in `seen`, but in the order they were first asked; the set would give them
    // sorted.
    std::vector<std::string> keys;
};

MissingTexts& missing_texts() {
    static MissingTexts* missing = new MissingTexts; // asked until the last destructor
    return *missing;
}

// A text the player would read as its key: logged once per key, kept for the tests that play.
void note_missing_text(const std::string& key) {
    MissingTexts& missing = missing_texts();
    const std::lock_guard<std::mutex> lock(missing.mutex);
    // insert reports false for a key already noted, which ends the call before a second log entry.
    // The lock is held through the logging, and std::mutex is not recursive, so nothing reached
    // from here may ask for another missing text.
    if (!missing.seen.insert(key).second)
        return;
    missing.keys.push_back(key);
    default_warning_channel.entry() << "No text for the key '" << key << "': the key is shown" << std::endl;
}

} // namespace

std::vector<std::string> missing_text_keys() {
    MissingTexts& missing = missing_texts();
    const std::lock_guard<std::mutex> lock(missing.mutex);
    // The copy is made before the lock is released, so the caller's list is not touched by threads
    // that add keys later.
    return missing.keys;
}

std::wstring Skin::text(const std::string& key) const {
    const auto it = texts_.find(key);
    if (it != texts_.end())
        return it->second;
    // Callers that only want to know whether a text is there should use text_exist, which leaves
    // no entry.
    note_missing_text(key);
    std::wstring wide;
    narrow_to_wide(key.data(), int32_t(key.size()), wide);
    return wide;
}

namespace {

template <class String>
String replace_each(String text, const std::map<String, String>& params) {
    // Placeholders are handled one after another in the map's sorted order, so text put in for an
    // earlier one is still searched for the later ones.
    for (const auto& [placeholder, replacement] : params) {
        // An empty placeholder matches at every position, and the loop below would never end.
        if (placeholder.empty())
            continue;
        // The search resumes behind the text just put in. With "%n%" set to "12", "%n%/%n%"
        // matches at 0, resumes at 2, matches at 3 and ends as "12/12".
        for (size_t at = text.find(placeholder); at != String::npos;
             at = text.find(placeholder, at + replacement.size()))
            text.replace(at, placeholder.size(), replacement);
    }
    return text;
}

} // namespace

std::wstring replace_placeholders(std::wstring text, const TextParams& params) {
    return replace_each(std::move(text), params);
}

std::string replace_placeholders(std::string text, const std::map<std::string, std::string>& params) {
    return replace_each(std::move(text), params);
}

std::wstring Skin::text_with(const std::string& key, const TextParams& params) const {
    // A missing key comes back from text() as itself and then goes through the same replacement.
    return replace_placeholders(text(key), params);
}

bool Skin::text_exist(const std::string& key) const { return texts_.contains(key); }

bool Skin::text_attribute_exist(const std::string& path, const std::string& name) const {
    return text_exist(key_of(path, name));
}

Kavo::MemoryImage* Skin::find_image(const std::string& id) {
    if (!resources_)
        return nullptr;
    // On demand, the request itself loads the image. Otherwise it is only looked up, so its group
    // should have been taken through load_resources before.
    return resources_on_demand() ? resources_->LoadImage(id).GetImage() : resources_->GetImage(id).GetImage();
}

Kavo::MemoryImage* Skin::image(const std::string& id) {
    Kavo::MemoryImage* found = find_image(id);
    if (!found)
        throw_runtime_error({source_file, 0, "tarvo::vexlo::Skin::image"}, ("Image resource not found: " + id).c_str());
    return found;
}

Kavo::Font* Skin::find_font(const std::string& id) {
    if (!resources_)
        return nullptr;
    return resources_on_demand() ? resources_->LoadFont(id) : resources_->GetFont(id);
}

Kavo::Font* Skin::font(const std::string& id) {
    Kavo::Font* found = find_font(id);
    if (!found)
        throw_runtime_error({source_file, 0, "tarvo::vexlo::Skin::font"}, ("Font resource not found: " + id).c_str());
    return found;
}

Kavo::Font* Skin::font_by_id_attribute(const std::string& path) {
    const std::string id = string_value(path, "id");
    // Only an empty id gives null; an id that names no font throws from font().
    return id.empty() ? nullptr : font(id);
}

// Goes through string_value, so a property can redirect the file. Without the attribute the result
// is the data folder alone.
std::string Skin::file_path(const std::string& path) { return data_folder() + string_value(path, "path"); }

std::shared_ptr<Kavo::MemoryImage> Skin::image_by_path(const std::string& path, bool no_cache) {
    return file_image(file_path(path), no_cache);
}

std::shared_ptr<Kavo::MemoryImage> Skin::file_image(const std::string& file_name, bool no_cache) {
    // The cache is asked even with `no_cache`, which only keeps a new result from being stored. A
    // stored failure is returned too, so the file is not tried again until clear_image_cache.
    if (const auto it = images_.find(file_name); it != images_.end())
        return it->second;
    std::shared_ptr<Kavo::MemoryImage> loaded;
    // The shared pointer takes ownership of what GetImage returns. The language folder is tried
    // first and the plain name only if that gave nothing; without an application object the result
    // stays empty.
    if (Kavo::gKavoApp) {
        const std::string variant = language_data_path(file_name, language_);
        if (!variant.empty())
            loaded.reset(Kavo::gKavoApp->GetImage(variant, true));
        if (!loaded)
            loaded.reset(Kavo::gKavoApp->GetImage(file_name, true));
    }
    // Stored under the name asked for, not the variant's, so the next request finds it whichever
    // file was loaded.
    if (!no_cache)
        images_[file_name] = loaded;
    return loaded;
}

std::shared_ptr<AnimationData> Skin::frames_of(const Kavo::Image& image, const std::string& file_name, bool no_cache) {
    std::shared_ptr<AnimationData> frames;
    auto optimized = std::make_shared<AnimationOptimizedData>();
    // When load returns false the cel grid is used silently; when it throws, the error is logged
    // first. In both cases the half-made object is dropped, because it moves into `frames` only on
    // success.
    try {
        if (optimized->load(animation_frame_file_name(file_name)))
            frames = std::move(optimized);
    } catch (const std::exception& e) {
        default_error_channel.entry() << "Animation frame file of '" << file_name << "' not read: " << e.what()
                                      << "; the cel grid is used" << std::endl;
    }
    if (!frames)
        frames = std::make_shared<AnimationRegularData>(image);
    if (!no_cache)
        animations_[file_name] = frames;
    return frames;
}

std::shared_ptr<AnimationData> Skin::animation_data(const Kavo::Image& image, bool no_cache) {
    // Without a path there is no frame file to look for and no usable cache key: storing under an
    // empty name would make all such images share one set of frames.
    if (image.mFilePath.empty())
        return std::make_shared<AnimationRegularData>(image);
    if (const auto it = animations_.find(image.mFilePath); it != animations_.end())
        return it->second;
    return frames_of(image, image.mFilePath, no_cache);
}

std::shared_ptr<AnimationData> Skin::animation_data(const std::string& file_name, bool no_cache) {
    if (const auto it = animations_.find(file_name); it != animations_.end())
        return it->second;
    // The frame file is tried before the image, so the image is not loaded at all when the frame
    // file suffices.
    auto optimized = std::make_shared<AnimationOptimizedData>();
    try {
        if (optimized->load(animation_frame_file_name(file_name))) {
            if (!no_cache)
                animations_[file_name] = optimized;
            return optimized;
        }
    } catch (const std::exception&) {
        // Logged below when the image's own frames are tried.
    }
    // The image is needed only to work out the frames, so it is kept out of the image cache.
    const std::shared_ptr<Kavo::MemoryImage> image = file_image(file_name, true);
    if (!image)
        return nullptr;
    if (image->mFilePath.empty())
        return std::make_shared<AnimationRegularData>(*image);
    // Tries the frame file a second time, which is where a read error gets logged, and caches
    // under the name asked for, not the image's own path.
    return frames_of(*image, file_name, no_cache);
}

ParticleDescription Skin::particle_description(const std::string& path) {
    return read_particle_description(data_folder() + string_value(path, "psi"));
}

void Skin::load_resources(const std::string& group) {
    // Creates the entry with 0 users when the group is new, which is why the failure path below
    // has to erase it.
    GroupUse& use = group_uses_[group];
    if (use.users == 0)
        use.loaded_here = resources_on_demand() || (resources_ && !resources_->IsGroupLoaded(group));
    if (!resources_on_demand() && resources_ && !resources_->IsGroupLoaded(group) && !resources_->LoadResources(group)) {
        // After this `use` refers to an erased entry and must not be touched; the throw below sees
        // to that.
        if (use.users == 0)
            group_uses_.erase(group);
        const std::string error = resources_->GetErrorText();
        default_error_channel.entry() << error << std::endl;
        throw_runtime_error({source_file, 0, "tarvo::vexlo::Skin::load_resources"}, error.c_str());
    }
    // Counted last, so a failed load adds no user.
    ++use.users;
}

void Skin::free_resources(const std::string& group) {
    const auto use = group_uses_.find(group);
    // A group nobody holds is ignored. With two users the first call lowers the count to 1 and
    // returns; the second reaches 0 and goes on.
    if (use == group_uses_.end() || --use->second.users > 0)
        return;
    // Copied out because the erase destroys the entry that holds it.
    const bool loaded_here = use->second.loaded_here;
    group_uses_.erase(use);
    if (loaded_here && resources_)
        resources_->DeleteResources(group);
}

int Skin::resource_users(const std::string& group) const {
    // Uses find and not the index operator, so asking creates no entry.
    const auto use = group_uses_.find(group);
    return use == group_uses_.end() ? 0 : use->second.users;
}

} // namespace tarvo::vexlo
