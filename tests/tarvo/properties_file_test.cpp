/*
 * Tests how property sets are stored in a file and read back, and what happens when the file is
 * damaged or cannot be written. The fixture saves two sets through a manager of its own; the tests
 * then open that file with another `PropertyManager`, read its fields directly or spoil it first.
 * A manager's changed flag links the cases: it decides whether save_if_changed() writes, and a
 * changed manager also saves itself when destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tarvo/file_system.h"
#include "tarvo/io/failure.h"
#include "tarvo/io/ifstream.h"
#include "tarvo/io/ofstream.h"
#include "tarvo/properties/property_holder.h"
#include "tarvo/properties/property_manager.h"
#include "support/temp_dir.h"

namespace {

using namespace tarvo::properties;

class PropertiesFile : public ::testing::Test {
protected:
    TempDir dir;
    // Built from `dir`, so it must stay declared after it. The "profiles" folder is not made here;
    // saving creates it.
    const std::string file = dir / "profiles/properties.dat";

    // A file of two sets saved by a manager of its own.
    void save_sample() {
        PropertyManager writer;
        // The holders are declared after the manager they work on and so are destroyed before it.
        PropertyHolder options(writer, "options");
        options.value("music", "0.5");
        options.value("name", "");
        PropertyHolder app(writer, "app");
        app.value("title", "Farm \xE0\xE1"); // narrow text goes byte for byte
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(writer.save(file));
    }

    // Reads the bytes without the property code, so a test can compare the file exactly.
    std::string contents() const {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(PropertiesFile, SaveThenOpenRoundTrip) {
    save_sample();
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

    PropertyManager reader;
    reader.open(file);
    // Loading fills the manager but does not count as a change.
    EXPECT_FALSE(reader.changed());
    EXPECT_EQ(reader.file_name(), file);
    ASSERT_EQ(reader.sets().size(), 2u);
    const Properties* options = reader.find_properties("options");
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->property_list().size(), 2u);
    EXPECT_EQ(options->property_list()[0]->name(), "music");
    EXPECT_EQ(options->property_list()[0]->value(), "0.5");
    EXPECT_EQ(options->property_list()[1]->value(), "");
    EXPECT_EQ(options->manager(), &reader);
    EXPECT_EQ(reader.find_properties("app")->find_property("title")->value(), "Farm \xE0\xE1");
    EXPECT_FALSE(options->property_list()[0]->is_link()); // links are not stored

    // Nothing changed: nothing is written.
    std::filesystem::remove(file);
    // With the file removed, any write would show, because the file would be there again.
    reader.save_if_changed();
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(PropertiesFile, FieldsFollowTheStreamHeaderInPathOrder) {
    save_sample();
    tarvo::io::IFStream in(file.c_str());
    // Starts at -1 so that the 0 expected below must really come from the file.
    int32_t reserved = -1, sets = 0, count = 0;
    std::string text;
    in.read_int32(reserved);
    in.read_int32(sets);
    EXPECT_EQ(reserved, 0);
    EXPECT_EQ(sets, 2);
    in.read_string(text);
    EXPECT_EQ(text, "app"); // sets in ascending path order
    in.read_int32(count);
    EXPECT_EQ(count, 1);
    in.read_string(text);
    EXPECT_EQ(text, "title");
    // Skips the value of "title"; the next read gets the path of the second set.
    in.read_string(text);
    in.read_string(text);
    EXPECT_EQ(text, "options");
}

TEST_F(PropertiesFile, RepeatedNamesInAFileStayInTheList) {
    tarvo::create_parent_directories(file.c_str());
    {
        tarvo::io::OFStream out(file.c_str());
        // Written field by field: the reserved 0, the number of sets, then for each set its path,
        // its number of properties and their name and value pairs.
        out.write_int32(0);
        out.write_int32(1);
        out.write_string("s");
        out.write_int32(2);
        for (const char* value : {"old", "new"}) {
            out.write_string("k");
            out.write_string(value);
        }
        out.close();
    }
    PropertyManager reader;
    reader.open(file);
    const Properties* set = reader.find_properties("s");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->property_list().size(), 2u);
    // Both entries stay in the list, and a search by name finds the later one.
    EXPECT_EQ(set->find_property("k")->value(), "new");
}

TEST_F(PropertiesFile, DamagedFileIsDeletedAndLeavesNoSets) {
    save_sample();
    const std::string whole = contents();
    // Cuts the file at several lengths, from one byte short down to empty; each must be treated as
    // damage.
    for (size_t keep : {whole.size() - 1, whole.size() / 2, size_t(20), size_t(4), size_t(0)}) {
        // The previous pass ended with the file deleted, so it is written anew for each length.
        save_sample();
        std::filesystem::resize_file(file, keep);
        PropertyManager reader;
        // A set that exists before open() must go as well: after damage the manager is empty and
        // does not fall back to its old contents.
        reader.create_properties("before");
        reader.open(file);
        EXPECT_TRUE(reader.sets().empty()) << keep;
        // Were the flag set, the destructor would write the emptied manager back to disk.
        EXPECT_FALSE(reader.changed());
        EXPECT_FALSE(std::filesystem::exists(file)) << keep;
        // The file is gone: a second open fails.
        EXPECT_THROW(reader.open(file), tarvo::io::Failure);
    }
}

TEST_F(PropertiesFile, NegativeCountsAreDamage) {
    tarvo::create_parent_directories(file.c_str());
    {
        tarvo::io::OFStream out(file.c_str());
        out.write_int32(0);
        // A set count of -1 is handled like a truncated file: open() returns normally, with no
        // sets, and deletes the file.
        out.write_int32(-1);
        out.close();
    }
    PropertyManager reader;
    reader.open(file);
    EXPECT_TRUE(reader.sets().empty());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(PropertiesFile, MissingFileThrowsToTheCaller) {
    PropertyManager reader;
    // A missing file is reported by an exception, unlike a damaged one, which open() deals with
    // itself.
    EXPECT_THROW(reader.open(dir / "absent.dat"), tarvo::io::Failure);
}

TEST_F(PropertiesFile, FailedSaveKeepsTheOldFileAndTheChangedFlag) {
    save_sample();
    const std::string before = contents();
    PropertyManager manager;
    manager.open(file);
    manager.find_properties("options")->find_property("music")->set_value("0.9");
    ASSERT_TRUE(manager.changed());

    // The temporary file cannot be made: a folder stands in its place.
    std::filesystem::create_directory(file + ".tmp");
    manager.save_if_changed();
    // The flag must survive the failure, or the second save_if_changed() below would skip the
    // write and the 0.9 would be lost.
    EXPECT_TRUE(manager.changed());
    EXPECT_EQ(contents(), before);
    std::filesystem::remove(file + ".tmp");

    manager.save_if_changed(); // the folder is gone: this one is written
    EXPECT_FALSE(manager.changed());
    PropertyManager reader;
    reader.open(file);
    EXPECT_EQ(reader.find_properties("options")->find_property("music")->value(), "0.9");
}

TEST_F(PropertiesFile, FailedRenameLeavesNoTemporaryFile) {
    // A folder with something in it cannot be replaced by the new file.
    std::filesystem::create_directories(file + "/inside");
    PropertyManager manager;
    manager.create_properties("options");
    // Here the temporary file can be written and only the last step fails; save() reports that by
    // returning false and removes the temporary file.
    EXPECT_FALSE(manager.save(file));
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    EXPECT_TRUE(std::filesystem::is_directory(file + "/inside"));
}

TEST_F(PropertiesFile, DestroyingAChangedManagerSavesIt) {
    save_sample();
    {
        PropertyManager manager;
        manager.open(file);
        // Nothing in this block calls save: at its end the holder goes first, then the manager,
        // whose destructor writes the new property.
        PropertyHolder options(manager, "options");
        options.value("sfx", "1");
    }
    PropertyManager reader;
    reader.open(file);
    EXPECT_EQ(reader.find_properties("options")->find_property("sfx")->value(), "1");
}

} // namespace
