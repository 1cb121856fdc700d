// The start's check of the data set on small archives of the test's own.
#include "verdel/model/data_archives.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "kavo/resources/pak_format.h"
#include "kavo/resources/pak_table.h"
#include "support/temp_dir.h"

using tarvo::verdel::DataSetCheck;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// An archive holding the entries in order, as the data builder stores it.
void write_archive(const std::string& file, const Entries& entries) {
    Kavo::PakTableWriter writer;
    std::string error;
    for (const auto& [name, bytes] : entries)
        EXPECT_TRUE(writer.AddEntry(name, uint32_t(bytes.size()), 0, error)) << error;
    const std::vector<uint8_t> table = writer.Bytes();
    std::string stored(table.begin(), table.end());
    for (const auto& [name, bytes] : entries) {
        std::string scrambled = bytes;
        Kavo::PakScramble(reinterpret_cast<uint8_t*>(scrambled.data()), scrambled.size());
        stored += scrambled;
    }
    std::ofstream(file, std::ios::binary) << stored;
}

// A font descriptor's UTF-16 text.
std::string utf16(const std::string& text) {
    std::string bytes;
    for (const char c : text)
        bytes += {c, '\0'};
    return bytes;
}

// Everything the game cannot run without, in archives named as the game names them: the campaign's
// files, the language's skin, strings and properties, the resource list with a font of the data set
// (its picture beside it) and fonts that are no files, the common skin, the common properties and
// the publisher file naming the player's folder.
Entries xml_entries() {
    Entries entries{{"xml\\locations\\items.xml", "<root/>"}, {"xml\\locations\\skills.xml", "<root/>"}};
    for (int location = 1; location <= 5; ++location) {
        const std::string name = "xml\\locations\\location_" + std::to_string(location);
        entries.push_back({name + ".xml", "<root/>"});
        entries.push_back({name + "_quests.xml", "<root/>"});
    }
    entries.push_back({"xml\\language_id.xml", "<root><language lang=\"en\"/></root>"});
    entries.push_back({"xml\\resource.xml", "<ResourceManifest><Resources id=\"Common\">"
                                            "<SetDefaults path=\"data\" idprefix=\"\"/>"
                                            "<Font id=\"a\" path=\"fonts/text_16.txt\"/>"
                                            "<Font id=\"b\" path=\"!ref:a\"/><Font id=\"c\" path=\"!sys:DejaVu Sans\"/>"
                                            "</Resources></ResourceManifest>"});
    entries.push_back({"xml\\common_skin.xml", "<root/>"});
    entries.push_back({"xml\\en\\skin_en.xml", "<root/>"});
    entries.push_back({"xml\\en\\en.xml", "<root/>"});
    entries.push_back({"xml\\publisher.xml", "<root><path folder=\"verdel\"/></root>"});
    entries.push_back({"xml\\properties.xml", "<root/>"});
    entries.push_back({"xml\\properties_en.xml", "<root/>"});
    return entries;
}

Entries main_entries() {
    return {{"data\\fonts\\text_16.txt", utf16("CreateLayer Main;\r\nLayerSetImage Main 'text_16.png';\r\n")},
            {"data\\fonts\\text_16.png", "picture"}};
}

} // namespace

// A data set lacking any one file the game cannot run without is refused, naming that file; the
// whole one passes.
TEST(DataSetCheck, NamesEveryFileTheGameCannotRunWithout) {
    const Entries xml = xml_entries();
    const Entries main = main_entries();
    std::vector<std::pair<bool, size_t>> drops{{false, xml.size()}};
    for (size_t i = 0; i < xml.size(); ++i)
        drops.push_back({false, i});
    for (size_t i = 0; i < main.size(); ++i)
        drops.push_back({true, i});
    for (const auto& [from_main, index] : drops) {
        Entries kept_xml = xml;
        Entries kept_main = main;
        Entries& from = from_main ? kept_main : kept_xml;
        std::string dropped;
        if (index < from.size()) {
            dropped = from[index].first;
            from.erase(from.begin() + std::ptrdiff_t(index));
        }
        SCOPED_TRACE(dropped.empty() ? "nothing dropped" : dropped);
        TempDir folder;
        write_archive(folder / "xml.pak", kept_xml);
        write_archive(folder / "main.pak", kept_main);
        const DataSetCheck check(folder.path() + "/");
        EXPECT_EQ(check.damaged_archive(), "");
        for (char& c : dropped)
            c = c == '\\' ? '/' : c;
        EXPECT_EQ(check.missing_file(), dropped);
    }
}

// A file the archives lack but the folder holds is there for the game.
TEST(DataSetCheck, AFileOfTheFolderCounts) {
    Entries main = main_entries();
    main.pop_back();
    TempDir folder;
    write_archive(folder / "xml.pak", xml_entries());
    write_archive(folder / "main.pak", main);
    EXPECT_EQ(DataSetCheck(folder.path() + "/").missing_file(), "data/fonts/text_16.png");
    std::filesystem::create_directories(folder / "data/fonts");
    std::ofstream(folder / "data/fonts/text_16.png") << "picture";
    EXPECT_TRUE(DataSetCheck(folder.path() + "/").complete());
}

// A document the game reads that is not whole, inside a whole archive, is refused as a missing one
// is, naming it: the game's readers would take what comes before the fault and play on without the
// rest. The language's variant of the resource list counts where there is one.
TEST(DataSetCheck, NamesADamagedDocument) {
    const struct {
        const char* file;
        const char* bytes;
    } cases[] = {
        {"xml\\properties.xml", "<root><cursors><attack offset=\"3; 3\"/></cursors>"}, // cut short
        {"xml\\properties_en.xml", "<root><a></b></root>"},                            // a wrong end tag
        {"xml\\publisher.xml", ""},                                                    // empty
        {"xml\\locations\\location_3.xml", "<root><item name=\"a\" <x/></root>"},      // a broken tag
        {"xml\\en\\en.xml", "<root/></root>"},                                         // an end tag too many
        {"xml\\resource_en.xml", "<ResourceManifest>"},                                // a variant cut short
    };
    for (const auto& fault : cases) {
        SCOPED_TRACE(fault.file);
        Entries xml = xml_entries();
        bool replaced = false;
        for (auto& [name, bytes] : xml)
            if (name == fault.file) {
                bytes = fault.bytes;
                replaced = true;
            }
        if (!replaced)
            xml.push_back({fault.file, fault.bytes});
        TempDir folder;
        write_archive(folder / "xml.pak", xml);
        write_archive(folder / "main.pak", main_entries());
        const DataSetCheck check(folder.path() + "/");
        std::string named = fault.file;
        for (char& c : named)
            c = c == '\\' ? '/' : c;
        EXPECT_EQ(check.missing_file(), "");
        EXPECT_EQ(check.damaged_file(), named);
        EXPECT_FALSE(check.complete());
    }
}
