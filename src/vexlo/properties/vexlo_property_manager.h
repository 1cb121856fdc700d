#pragma once
// A property manager whose file is an XML document: every element with
// attributes is a property set at its element path (the top-level element's
// name included), each attribute a property. Sibling elements whose names end
// in "." are numbered in document order ("wave.00001", "wave.00002"); the
// numbers are not stored but follow from the order again when written.
#include <functional>
#include <string>
#include <string_view>

#include "tarvo/player_file.h"
#include "tarvo/properties/property_manager.h"

namespace Kavo {
class XMLParser;
}

namespace tarvo::vexlo {

// Where a properties file that could not be written is told, so that the player hears of it as of
// every other file; without a teller the failure is only logged.
using PropertiesSaveTeller = std::function<void(const SaveResult&)>;
void set_properties_save_teller(PropertiesSaveTeller teller);

class VexloPropertyManager : public properties::PropertyManager {
public:
    VexloPropertyManager() = default;
    // Writes the file when changed (and named).
    ~VexloPropertyManager() override;

    // Reads the sets of the file; a missing file or an empty name leaves the
    // manager empty, a syntax error keeps the sets before it (logged).
    void load(const std::string& file_name) override;
    // Writes the file through save_player_file; false, with the old file
    // intact, the failure logged and given to the teller (set_properties_save_teller),
    // when that fails. The manager's own file
    // is not written when its text is what was read or last written: a run
    // that changed nothing writes nothing.
    bool save(const std::string& file_name) override;
    // The text save writes: the sets with properties as elements, byte-wise
    // ordered, CR LF line ends.
    std::string file_text() const;

    // open(save_name), the sets read from `read_name` instead.
    void open_reading(const std::string& read_name, const std::string& save_name);
    // The sets of a properties text already in memory in place of those held, read as load reads a
    // file; `file_name` names the text in the log. As open, it runs before any holder binds; the
    // file the manager saves to stays, and the manager is left unchanged.
    void read_text(std::string_view bytes, const std::string& file_name);

private:
    void read_sets_(Kavo::XMLParser& parser, const std::string& file_name);

    std::string read_name_;
    // The text of the manager's file as read or last written.
    std::string kept_text_;
};

} // namespace tarvo::vexlo
