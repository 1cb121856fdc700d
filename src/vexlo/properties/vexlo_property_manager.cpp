#include "vexlo/properties/vexlo_property_manager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "kavo/resources/xml_parser.h"
#include "platform/file_system.h"
#include "tarvo/file_holds.h"
#include "tarvo/file_system.h"
#include "tarvo/logger.h"
#include "tarvo/player_file.h"
#include "vexlo/xml/xml_file_check.h"
#include "vexlo/xml/xml_node_reader.h"
#include "vexlo/xml/xml_text.h"

namespace tarvo::vexlo {

namespace {

// Reads the sets of a properties file straight from the parser's elements, without a document
// tree: the properties of a start tag go into the set of its path at once.
class PropertyFileReader {
public:
    explicit PropertyFileReader(Kavo::XMLParser& parser) : parser_(parser) {
        // Attributes come as bytes where the tag is plain, else as views; sections are not looked at.
        parser_.SetGivesPlainAttributesAsBytes(true);
        parser_.SetGivesAttributeViews(true);
        parser_.SetGivesSections(false);
        // Room for a usual document's depth, paths and tags at once, where each would grow by doubling.
        element_.mValue.reserve(64);
        path_.reserve(128);
        parent_sizes_.reserve(16);
        attributes_.reserve(16);
    }

    // Enters the sets through `enter_set` in document order; logs why the read ended early, if it did.
    template <class EnterSet>
    void read(const std::string& file_name, const EnterSet& enter_set) {
        bool too_deep = false;
        while (parser_.NextElement(&element_)) {
            if (element_.mKind == Kavo::XMLElement::KIND_START) {
                if (parent_sizes_.size() >= xml::max_document_depth) {
                    too_deep = true;
                    break;
                }
                enter_element_();
                if (take_attributes_())
                    add_properties_(enter_set(path_));
            } else if (element_.mKind == Kavo::XMLElement::KIND_END) {
                // An end tag at the top closes nothing and ends the read.
                if (parent_sizes_.empty())
                    break;
                path_.resize(parent_sizes_.back());
                parent_sizes_.pop_back();
            }
        }
        xml::report_read_end(parser_, file_name, too_deep);
    }

private:
    struct Text {
        std::string name;
        std::string value;
    };

    // Extends the path by the start tag's name; an element whose name ends in '.' is numbered per full path.
    void enter_element_() {
        parent_sizes_.push_back(path_.size());
        if (!path_.empty())
            path_ += '/';
        // A plain tag's name is its bytes, as its attributes are.
        if (parser_.PlainAttributes())
            path_ += parser_.PlainName();
        else
            path_ += parser_text_to_narrow(parser_, element_.mValue);
        if (!path_.empty() && path_.back() == '.') {
            char number[16];
            std::snprintf(number, sizeof number, "%05d", ++counters_[path_]);
            path_ += number;
        }
    }

    // The start tag's attributes into attributes_, by name, each name once; false when it has none.
    bool take_attributes_() {
        attributes_.clear();
        if (const auto* plain = parser_.PlainAttributes()) {
            // Bytes of ANSI text (ASCII after a UTF-8 mark): names and values as they are. Of a name
            // given twice the last value counts, as in the parser's map.
            for (const auto& attribute : *plain)
                attributes_.push_back({std::string(attribute.name), std::string(attribute.value)});
            keep_one_per_name_(false);
        } else {
            // Taken as the element's map would give them; names the code page folds together then
            // keep the value of the first in that order.
            map_attribute_order(
                parser_.AttributeViewCount(), [this](uint32_t i) { return parser_.AttributeViewAt(i).name; }, order_);
            for (const uint32_t i : order_) {
                const Kavo::XMLParser::AttributeView attribute = parser_.AttributeViewAt(i);
                attributes_.push_back(
                    {parser_text_to_narrow(parser_, attribute.name), parser_value_to_narrow(parser_, attribute.value)});
            }
            keep_one_per_name_(true);
        }
        return !attributes_.empty();
    }

    // Sorts attributes_ by name and keeps one of each name: the first or the last of its run.
    void keep_one_per_name_(bool first_counts) {
        sort_attributes_stably(attributes_.begin(), attributes_.end(),
                               [](const Text& a, const Text& b) { return a.name < b.name; });
        size_t kept = 0;
        for (size_t i = 0; i < attributes_.size(); ++i) {
            const bool dropped = first_counts
                                     ? kept > 0 && attributes_[kept - 1].name == attributes_[i].name
                                     : i + 1 < attributes_.size() && attributes_[i + 1].name == attributes_[i].name;
            if (dropped)
                continue;
            if (kept != i)
                attributes_[kept] = std::move(attributes_[i]);
            ++kept;
        }
        attributes_.resize(kept);
    }

    void add_properties_(properties::Properties& set) {
        set.reserve(attributes_.size());
        for (Text& attribute : attributes_)
            set.add(std::make_shared<properties::Property>(std::move(attribute.name), std::move(attribute.value)));
    }

    Kavo::XMLParser& parser_;
    Kavo::XMLElement element_;
    // The path of the open element, and the length it had before each open element.
    std::string path_;
    std::vector<size_t> parent_sizes_;
    std::map<std::string, int> counters_;
    std::vector<Text> attributes_;
    std::vector<uint32_t> order_;
};

// The text of a save: each set with properties as an element at its path, whose components (cut
// at every '/' or '\\', empty ones kept) are written in byte-wise order, siblings of one name
// once. Works on the sets' paths sorted by component, without building a tree of them.
class PropertiesFileWriter {
public:
    explicit PropertiesFileWriter(const properties::PropertyManager& manager) {
        entries_.reserve(manager.sets().size());
        components_.reserve(manager.sets().size() * 4);
        for (const auto& [path, set] : manager.sets()) {
            if (set->property_list().empty())
                continue;
            // The text takes each set's path, its properties and their indents; once is room enough
            // for most, so that the text grows at most once or twice.
            text_size_ += path.size() + 16;
            for (const auto& property : set->property_list())
                text_size_ += property->name().size() + property->value().size() + 32;
            const size_t first = components_.size();
            const char* const path_end = path.data() + path.size();
            for (const char* from = path.data();;) {
                const char* const to = std::find_if(from, path_end, [](char c) { return c == '/' || c == '\\'; });
                components_.push_back(std::string_view(from, size_t(to - from)));
                if (to == path_end)
                    break;
                from = to + 1;
            }
            entries_.push_back({set.get(), first, components_.size() - first});
        }
        // Of two sets with the same components the later one is written: entries of equal components
        // keep their order, which `first` gives (a sort that needs no buffer, where a stable one takes one).
        std::sort(entries_.begin(), entries_.end(), [this](const Entry& a, const Entry& b) {
            const auto a_begin = components_.begin() + ptrdiff_t(a.first),
                       a_end = components_.begin() + ptrdiff_t(a.end());
            const auto b_begin = components_.begin() + ptrdiff_t(b.first),
                       b_end = components_.begin() + ptrdiff_t(b.end());
            if (std::lexicographical_compare(a_begin, a_end, b_begin, b_end))
                return true;
            return !std::lexicographical_compare(b_begin, b_end, a_begin, a_end) && a.first < b.first;
        });
    }

    std::string text() {
        std::string out;
        out.reserve(text_size_ + 64);
        out += xml_declaration_1251;
        out += "\r\n\r\n";
        for (size_t group = 0; group < entries_.size();) {
            const size_t next = group_end_(group, entries_.size(), 0);
            write_node_(out, group, next, 0);
            out += "\r\n\r\n";
            group = next;
        }
        return out;
    }

private:
    struct Entry {
        const properties::Properties* set;
        size_t first; // in components_
        size_t count;
        size_t end() const { return first + count; }
    };

    std::string_view component_(size_t entry, size_t depth) const { return components_[entries_[entry].first + depth]; }

    // The end of the run of entries from `begin` (before `end`) that share their component at `depth`.
    size_t group_end_(size_t begin, size_t end, size_t depth) const {
        size_t i = begin + 1;
        while (i < end && component_(i, depth) == component_(begin, depth))
            ++i;
        return i;
    }

    // Writes the element of the component at `depth` that the entries [begin, end) share: the set
    // of the last entry that ends there, and the elements of the components below it.
    void write_node_(std::string& out, size_t begin, size_t end, size_t depth) {
        // A numbered component is written by its name up to its first '.'.
        std::string_view name = component_(begin, depth);
        const size_t dot = name.find('.');
        if (dot != std::string_view::npos)
            name = name.substr(0, dot + 1);
        if (name.empty())
            return;
        // Entries that end here sort before those that go deeper.
        size_t children = begin;
        while (children < end && entries_[children].count == depth + 1)
            ++children;
        const properties::Properties* set = children > begin ? entries_[children - 1].set : nullptr;
        const size_t indent = depth * 2;
        out.append(indent, ' ').append(1, '<').append(name);
        if (set) {
            out += "\r\n";
            write_properties_(out, *set, indent + 2);
            out.append(indent, ' ');
        }
        if (children == end)
            out += '/';
        out += '>';
        for (size_t child = children; child < end;) {
            const size_t next = group_end_(child, end, depth + 1);
            out += "\r\n";
            write_node_(out, child, next, depth + 1);
            child = next;
        }
        if (children != end)
            out.append("\r\n").append(indent, ' ').append("</").append(name).append(1, '>');
    }

    // By name; of two properties of a name, the one the set answers with.
    void write_properties_(std::string& out, const properties::Properties& set, size_t indent) {
        by_name_.clear();
        for (const auto& property : set.property_list())
            by_name_.emplace_back(property->name(), set.own_property(property->name()));
        std::sort(by_name_.begin(), by_name_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        by_name_.erase(std::unique(by_name_.begin(), by_name_.end(),
                                   [](const auto& a, const auto& b) { return a.first == b.first; }),
                       by_name_.end());
        for (const auto& [property_name, property] : by_name_)
            write_property_(out, property_name, property, indent);
    }

    // A property without one the set answers with is written empty.
    static void write_property_(std::string& out, std::string_view name, const properties::Property* property,
                                size_t indent) {
        out.append(indent, ' ').append(name).append("=\"");
        if (property)
            append_xml_escaped(out, property->value());
        out += "\"\r\n";
    }

    std::vector<std::string_view> components_;
    std::vector<Entry> entries_;
    size_t text_size_ = 0;
    std::vector<std::pair<std::string_view, const properties::Property*>> by_name_;
};

PropertiesSaveTeller& properties_save_teller() {
    static PropertiesSaveTeller teller;
    return teller;
}

} // namespace

void set_properties_save_teller(PropertiesSaveTeller teller) { properties_save_teller() = std::move(teller); }

VexloPropertyManager::~VexloPropertyManager() {
    save_if_changed();
    // Whatever happened, the base must not write its own format over the file.
    set_changed(false);
}

void VexloPropertyManager::open_reading(const std::string& read_name, const std::string& save_name) {
    read_name_ = read_name;
    open(save_name);
    read_name_.clear();
}

void VexloPropertyManager::load(const std::string& name) {
    const std::string& file_name = read_name_.empty() ? name : read_name_;
    if (!file_name.empty()) {
        recover_player_file(file_name, xml::xml_file_reads);
        Kavo::XMLParser parser;
        if (xml::open_document(parser, file_name))
            read_sets_(parser, file_name);
    }
    kept_text_ = file_text();
}

void VexloPropertyManager::read_text(std::string_view bytes, const std::string& file_name) {
    clear_sets_();
    Kavo::XMLParser parser;
    parser.OpenBuffer(bytes, file_name);
    read_sets_(parser, file_name);
    set_changed(false);
    kept_text_ = file_text();
}

void VexloPropertyManager::read_sets_(Kavo::XMLParser& parser, const std::string& file_name) {
    PropertyFileReader(parser).read(
        file_name, [this](const std::string& path) -> properties::Properties& { return load_set_(path); });
}

std::string VexloPropertyManager::file_text() const { return PropertiesFileWriter(*this).text(); }

bool VexloPropertyManager::save(const std::string& file_name) {
    std::string text = file_text();
    if (file_name == this->file_name() && (text == kept_text_ || file_holds(file_name, text))) {
        kept_text_ = std::move(text);
        return true;
    }
    if (platform::path_exists(file_name) && platform::is_read_only(file_name))
        platform::set_read_only(file_name, false);
    // The file saved before stays beside as ".bak": a second name for it, which the replace below
    // leaves in place (a copy where the file system has no such names).
    const std::string backup = file_name + ".bak";
    if (platform::path_exists(file_name) && !platform::link_file(file_name, backup) &&
        !platform::copy_file(file_name, backup, true))
        default_warning_channel.entry() << "Could not keep " << backup << std::endl;
    SaveResult saved;
    try {
        saved = save_player_file(file_name, text);
    } catch (const std::exception& e) {
        saved = save_failure(file_name, e.what());
    }
    if (!saved) {
        if (const PropertiesSaveTeller& teller = properties_save_teller())
            teller(saved);
    } else if (file_name == this->file_name())
        kept_text_ = std::move(text);
    return saved.ok();
}

} // namespace tarvo::vexlo
