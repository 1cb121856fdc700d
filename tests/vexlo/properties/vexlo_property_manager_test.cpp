#include "vexlo/properties/vexlo_property_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/message_box.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "support/write_faults.h"
#include "tarvo/code_page.h"
#include "tarvo/properties/property.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/support/installed_property_managers.h"
#include "vexlo/xml/xml_node_reader.h"

using namespace tarvo::vexlo;
using tarvo::properties::Properties;
using tarvo::properties::Property;

namespace {

const std::string declaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n\r\n";

void add(tarvo::properties::PropertyManager& manager, const std::string& path, const std::string& name,
         const std::string& value) {
    Properties* set = manager.find_properties(path);
    if (!set)
        set = manager.create_properties(path);
    set->add(std::make_shared<Property>(name, value));
}

std::string value_of(const tarvo::properties::PropertyManager& manager, const std::string& path,
                     const std::string& name) {
    const Properties* set = manager.find_properties(path);
    const Property* property = set ? set->own_property(name) : nullptr;
    return property ? property->value() : "<none>";
}

using SetTexts = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

SetTexts texts_of(const tarvo::properties::PropertyManager& manager) {
    SetTexts texts;
    for (const auto& [path, set] : manager.sets())
        for (const auto& property : set->property_list())
            texts[path].emplace_back(property->name(), property->value());
    return texts;
}

// What the document model's tree of the file holds: a set per node with attributes, at the node's
// path with elements named "x." numbered per path.
void add_tree_texts(const xml::Node& node, const std::string& parent, std::map<std::string, int>& counters,
                    SetTexts& texts) {
    std::string path = parent.empty() ? node.name : parent + "/" + node.name;
    if (!path.empty() && path.back() == '.') {
        const std::string number = std::to_string(++counters[path]);
        path += std::string(5 - std::min<size_t>(5, number.size()), '0') + number;
    }
    if (!node.attributes.empty()) {
        // A later element of the same path replaces the set.
        auto& set = texts[path];
        set.clear();
        for (const xml::Attribute& attribute : node.attributes)
            set.emplace_back(attribute.name(), tarvo::to_narrow_string(attribute.value()));
    }
    for (const xml::NodePtr& child : node.children)
        add_tree_texts(*child, path, counters, texts);
}

} // namespace

TEST(VexloPropertyManager, ReadsSetsFromElementsWithAttributes) {
    TempDir dir;
    write_raw(dir / "p.xml", "<root><panel speed=\"5\"/><waves><wave. n=\"a\"/><other k=\"1\"/><wave. n=\"b\"/>"
                             "<wave. n=\"c\"><wave. n=\"inner\"/></wave.></waves></root><solo z=\"&lt;&amp;\"/>");
    VexloPropertyManager manager;
    manager.open(dir / "p.xml");
    EXPECT_FALSE(manager.changed());
    std::vector<std::string> paths;
    for (const auto& [path, set] : manager.sets())
        paths.push_back(path);
    EXPECT_EQ(paths, (std::vector<std::string>{"root/panel", "root/waves/other", "root/waves/wave.00001",
                                               "root/waves/wave.00002", "root/waves/wave.00003",
                                               "root/waves/wave.00003/wave.00001", "solo"}));
    EXPECT_EQ(value_of(manager, "root/panel", "speed"), "5");
    EXPECT_EQ(value_of(manager, "root/waves/wave.00003", "n"), "c");
    EXPECT_EQ(value_of(manager, "solo", "z"), "<&");
}

TEST(VexloPropertyManager, ReadsTheSetsTheDocumentTreeHolds) {
    std::string deep;
    for (int i = 0; i < 1002; ++i)
        deep += "<d k=\"" + std::to_string(i) + "\">";
    const std::string documents[] = {
        "<?xml version=\"1.0\"?><!-- c --><a x=\"1\">text<b y=\"2\"/>more</a><a x=\"again\"/>",
        "<a z=\"1\" b=\"2\" m=\"3\" b=\"4\"/>",                           // plain tag, a name twice
        "<a z=\"&amp;\" b=\"2\" b=\"&lt;\"/>",                            // entities: not plain
        "<a x=\"&amp;\" / x=\"2\"><b y=\"&amp;amp;/\"/></a>",                // "/" and a value ending the tag
        // not plain, more names than are sorted by insertion, out of order, one twice
        "<a r=\"0\" q=\"1\" p=\"2\" o=\"3\" n=\"4\" m=\"5\" l=\"6\" k=\"7\" j=\"8\" i=\"9\" h=\"10\" g=\"11\" f=\"12\" e=\"13\" d=\"14\" c=\"15\" b=\"16\" a=\"17\" c=\"&amp;\"/>",
        "<w.><w. n=\"1\"/><v./><w. n=\"2\"/></w.><w. n=\"3\"><w./></w.>", // numbered
        "<a v=\"\xC0\x98\xFF\xA8\" \xE8\xEC\xFF=\"\xB9\"/>",              // ANSI bytes
        // UTF-8, with names and values the code page cannot hold (two names both become "?")
        "\xEF\xBB\xBF<a \xD0\xB8=\"\xD0\xB6\" x=\"\xE4\xB8\xAD\" \xE4\xB8\xAD=\"1\" \xE5\x9B\xBD=\"2\"/>",
        std::string("\xFF\xFE<\0a\0 \0x\0=\0\"\0\x10\x04\"\0/\0>\0", 22), // UTF-16
        "<root><a x=\"1\"/><b y=></root>",                                // stops at the error
        "<a x=\"1\"/></a><b y=\"2\"/>",                                   // a stray end tag ends it
        deep,                                                             // too deep: cut
    };
    TempDir dir;
    for (const std::string& document : documents) {
        SCOPED_TRACE(document.substr(0, 80));
        write_raw(dir / "p.xml", document);
        VexloPropertyManager manager;
        manager.open(dir / "p.xml");
        const xml::XmlNodeReader tree(dir / "p.xml");
        SetTexts expected;
        std::map<std::string, int> counters;
        for (const xml::NodePtr& node : tree.nodes())
            add_tree_texts(*node, "", counters, expected);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(texts_of(manager), expected);
        // The same text from memory: the same sets in place of those held, the manager's file kept.
        VexloPropertyManager from_memory;
        from_memory.open(dir / "kept.xml");
        add(from_memory, "held", "k", "v");
        from_memory.read_text(document, "p.xml");
        EXPECT_EQ(texts_of(from_memory), expected);
        EXPECT_FALSE(from_memory.changed());
        EXPECT_EQ(from_memory.file_name(), dir / "kept.xml");
    }
}

TEST(VexloPropertyManager, MissingOrDamagedFiles) {
    TempDir dir;
    VexloPropertyManager manager;
    manager.open(dir / "missing.xml");
    EXPECT_TRUE(manager.sets().empty());
    manager.open("");
    EXPECT_TRUE(manager.sets().empty());
    write_raw(dir / "bad.xml", "<root><a x=\"1\"/><b y=></root>");
    manager.open(dir / "bad.xml");
    EXPECT_EQ(value_of(manager, "root/a", "x"), "1");
}

TEST(VexloPropertyManager, WritesOneElementPerComponentInByteOrder) {
    TempDir dir;
    VexloPropertyManager manager;
    add(manager, "root/b", "x", "1");
    add(manager, "root/a", "y", "2");
    add(manager, "root/a", "b", "3");
    add(manager, "root/a/deep", "q", "4");
    add(manager, "top", "v", "5");
    manager.create_properties("root/empty"); // no properties: not written
    add(manager, "root//gap", "g", "6");     // below a nameless component: not written
    EXPECT_TRUE(manager.save(dir / "p.xml"));
    EXPECT_EQ(read_raw(dir / "p.xml"), declaration + "<root>\r\n"
                                                     "\r\n"
                                                     "  <a\r\n    b=\"3\"\r\n    y=\"2\"\r\n  >\r\n"
                                                     "    <deep\r\n      q=\"4\"\r\n    />\r\n"
                                                     "  </a>\r\n"
                                                     "  <b\r\n    x=\"1\"\r\n  />\r\n"
                                                     "</root>\r\n\r\n"
                                                     "<top\r\n  v=\"5\"\r\n/>\r\n\r\n");

    // Paths cut into the same components: the set later in path order is the one written, among
    // enough sets that the ordering is no simple insertion sort.
    VexloPropertyManager twins;
    for (char c = 'a'; c <= 't'; ++c) {
        add(twins, std::string(1, c) + "/v", "k", "slash");
        add(twins, std::string(1, c) + "\\v", "k", "back");
    }
    const std::string text = twins.file_text();
    EXPECT_EQ(text.find("slash"), std::string::npos);
    size_t written = 0;
    for (size_t at = text.find("k=\"back\""); at != std::string::npos; at = text.find("k=\"back\"", at + 1))
        ++written;
    EXPECT_EQ(written, 20u);

    // A name added twice is written once, with the value the set answers with; an older property of
    // a name taken from the set stays in its list and is written empty.
    VexloPropertyManager shadowed;
    add(shadowed, "s", "n", "old");
    add(shadowed, "s", "n", "new");
    add(shadowed, "s", "t", "old");
    add(shadowed, "s", "t", "new");
    shadowed.find_properties("s")->take_property("t");
    EXPECT_EQ(shadowed.file_text(), declaration + "<s\r\n  n=\"new\"\r\n  t=\"\"\r\n/>\r\n\r\n");
}

TEST(VexloPropertyManager, NumberedElementsAndMarkupSurviveASaveAndReload) {
    TempDir dir;
    write_raw(dir / "p.xml", "<root><waves><wave. n=\"a\"/><wave. n=\"b\"/><wave. n=\"c\"/></waves></root>");
    VexloPropertyManager manager;
    manager.open(dir / "p.xml");
    add(manager, "root/text", "v", "say \"hi\" & <b>");
    EXPECT_TRUE(manager.save(dir / "p.xml"));
    const std::string bytes = read_raw(dir / "p.xml");
    EXPECT_NE(bytes.find("  <waves>\r\n    <wave.\r\n      n=\"a\"\r\n    />\r\n    <wave.\r\n      n=\"b\"\r\n"),
              std::string::npos)
        << bytes;
    VexloPropertyManager reread;
    reread.open(dir / "p.xml");
    EXPECT_EQ(value_of(reread, "root/waves/wave.00003", "n"), "c");
    EXPECT_EQ(value_of(reread, "root/text", "v"), "say \"hi\" & <b>");
}

TEST(VexloPropertyManager, SaveReplacesTheFileInOneStepKeepingThePreviousAsBak) {
    TempDir dir;
    const std::string file = dir / "xml/p.xml";
    VexloPropertyManager manager;
    add(manager, "a", "x", "1");
    EXPECT_TRUE(manager.save(file));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(file + ".bak")) << "nothing saved before";
    const std::string first = read_raw(file);

    write_raw(file + ".tmp", "stale");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read); // read-only is cleared first
    add(manager, "a", "y", "2");
    EXPECT_TRUE(manager.save(file));
    EXPECT_NE(read_raw(file).find("y=\"2\""), std::string::npos);
    EXPECT_EQ(read_raw(file + ".bak"), first);

    write_raw(file + ".bak", "older");
    add(manager, "a", "z", "3");
    EXPECT_TRUE(manager.save(file));
    EXPECT_NE(read_raw(file + ".bak").find("y=\"2\""), std::string::npos) << "the older .bak gives way";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "xml"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"p.xml", "p.xml.bak"})) << "no .tmp";
}

TEST(VexloPropertyManager, FailedSaveLeavesTheFileAndStaysChanged) {
    TempDir dir;
    write_raw(dir / "p.xml", "<a x=\"1\"/>");
    std::filesystem::create_directory(dir / "p.xml.tmp"); // the temporary file cannot be made
    {
        VexloPropertyManager manager;
        manager.open(dir / "p.xml");
        add(manager, "a", "y", "2");
        manager.save_if_changed();
        EXPECT_TRUE(manager.changed());
    }
    // Nor did the destructor write another format over it.
    EXPECT_EQ(read_raw(dir / "p.xml"), "<a x=\"1\"/>");
}

// A failed save is told as every other file's: to the game's teller, with the file and the reason,
// never in a box of its own that holds the program until it is clicked.
TEST(VexloPropertyManager, AFailedRenameIsToldAndLeavesTheOldFile) {
    TempDir dir;
    write_raw(dir / "p.xml", "<a x=\"1\"/>");
    platform::MessageBoxRecorder boxes;
    std::vector<tarvo::SaveResult> told;
    tarvo::vexlo::set_properties_save_teller([&told](const tarvo::SaveResult& result) { told.push_back(result); });
    VexloPropertyManager manager;
    add(manager, "a", "y", "2");
    {
        const WriteFaults faults(platform::ReplaceStep::rename, 1);
        EXPECT_FALSE(manager.save(dir / "p.xml"));
    }
    tarvo::vexlo::set_properties_save_teller({});
    EXPECT_TRUE(boxes.records().empty());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].file_name, dir / "p.xml");
    EXPECT_EQ(told[0].reason.rfind("rename: ", 0), 0u) << told[0].reason;
    EXPECT_EQ(read_raw(dir / "p.xml"), "<a x=\"1\"/>");
    EXPECT_FALSE(std::filesystem::exists(dir / "p.xml.tmp"));
    manager.set_changed(false);
}

TEST(VexloPropertyManager, AnInterruptedSaveIsSettledWhenTheFileIsRead) {
    TempDir dir;
    const std::string file = dir / "p.xml";
    for (const Damage damage : all_damages) {
        SCOPED_TRACE(damage_name(damage));
        write_raw(file, "<root><a x=\"old\"/></root>");
        damage_file(file, damage);
        write_raw(file + ".tmp", "<root><a x=\"new\"/></root>");
        VexloPropertyManager manager;
        manager.open(file);
        // The temporary is taken unless the damaged file still reads whole (a flipped letter of the value).
        const std::string x = value_of(manager, "root/a", "x");
        EXPECT_TRUE(x == "new" || damage == Damage::flip) << x;
        EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    }
    // A temporary cut short goes; the file stays.
    write_raw(file, "<root><a x=\"old\"/></root>");
    write_raw(file + ".tmp", "<root><a x=\"new\"/>");
    VexloPropertyManager manager;
    manager.open(file);
    EXPECT_EQ(value_of(manager, "root/a", "x"), "old");
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

TEST(VexloPropertyManager, WritesItsFileWhenDestroyedChanged) {
    TempDir dir;
    write_raw(dir / "p.xml", "<a x=\"1\"/>");
    {
        VexloPropertyManager unchanged;
        unchanged.open(dir / "p.xml");
    }
    EXPECT_EQ(read_raw(dir / "p.xml"), "<a x=\"1\"/>");
    {
        VexloPropertyManager manager;
        manager.open(dir / "p.xml");
        add(manager, "a", "y", "2");
    }
    EXPECT_EQ(read_raw(dir / "p.xml"), declaration + "<a\r\n  x=\"1\"\r\n  y=\"2\"\r\n/>\r\n\r\n");
}

// Marked changed with nothing different from what was read or last written, the manager's own file
// is not written (nor kept aside as .bak); another file name is written all the same.
TEST(VexloPropertyManager, ASaveOfWhatItsFileHoldsWritesNothing) {
    TempDir dir;
    const std::string file = dir / "p.xml";
    write_raw(file, "<a x=\"1\"/>");
    VexloPropertyManager manager;
    manager.open(file);
    // The property given again with the value it had: changed, yet the same text.
    add(manager, "a", "x", "1");
    ASSERT_TRUE(manager.changed());
    manager.save_if_changed();
    EXPECT_FALSE(manager.changed());
    EXPECT_EQ(read_raw(file), "<a x=\"1\"/>");
    EXPECT_FALSE(std::filesystem::exists(file + ".bak"));

    add(manager, "a", "y", "2");
    manager.save_if_changed();
    const std::string written = read_raw(file);
    EXPECT_NE(written.find("y=\"2\""), std::string::npos);
    std::filesystem::remove(file + ".bak");
    // What was just written is what it holds now.
    manager.set_changed();
    manager.save_if_changed();
    EXPECT_FALSE(std::filesystem::exists(file + ".bak"));
    EXPECT_EQ(read_raw(file), written);

    EXPECT_TRUE(manager.save(dir / "other.xml"));
    EXPECT_EQ(read_raw(dir / "other.xml"), written);

    // Read from one file and saved to another that holds its text already (the copy an earlier run
    // wrote): nothing is written there either.
    write_raw(dir / "source.xml", "<a x=\"1\"/>");
    VexloPropertyManager copy;
    copy.open_reading(dir / "source.xml", file);
    add(copy, "a", "y", "2");
    copy.save_if_changed();
    EXPECT_FALSE(copy.changed());
    EXPECT_FALSE(std::filesystem::exists(file + ".bak"));
    EXPECT_EQ(read_raw(file), written);
}

namespace {

// Set "p" in both managers: "x" in the common one only, "y" in both.
void add_set_p(tarvo::properties::PropertyManager& common, tarvo::properties::PropertyManager& language) {
    add(common, "p", "x", "common x");
    add(common, "p", "y", "common y");
    add(language, "p", "y", "language y");
}

} // namespace

TEST(PropertyManagerRegistry, LookupsNeedAnInstalledRegistry) {
    EXPECT_EQ(common_property_manager(), nullptr);
    EXPECT_EQ(property_manager(false), nullptr);
    move_property("a", "x", true); // nothing to do, no crash
    InstalledPropertyManagers installed;
    EXPECT_EQ(property_manager(true), find_property_manager(installed.registry, common_property_manager_id));
    EXPECT_EQ(language_property_manager(), property_manager_by_id(lang_property_manager_id));
    EXPECT_NE(dynamic_cast<VexloPropertyManager*>(language_property_manager()), nullptr);
    EXPECT_EQ(property_manager_by_id("other"), nullptr);
}

TEST(PropertyManagerRegistry, MovePropertyBetweenManagers) {
    InstalledPropertyManagers installed;
    auto& common = *common_property_manager();
    auto& language = *language_property_manager();
    add_set_p(common, language);
    common.set_changed(false);
    language.set_changed(false);

    move_property("p", "x", false);
    EXPECT_EQ(value_of(language, "p", "x"), "common x");
    EXPECT_EQ(value_of(common, "p", "x"), "<none>");
    EXPECT_TRUE(common.changed());
    EXPECT_TRUE(language.changed());

    // The destination keeps its own value; the source loses the property and the emptied set.
    move_property("p", "y", false);
    EXPECT_EQ(value_of(language, "p", "y"), "language y");
    EXPECT_EQ(common.find_properties("p"), nullptr);

    move_property("p", "x", false); // nothing left to move
    move_property("q", "x", true);
    EXPECT_EQ(language.find_properties("q"), nullptr);
    move_property("p", "x", true);
    EXPECT_EQ(value_of(common, "p", "x"), "common x");
}

// A holder moves into its own set without looking it up; a set that is not the destination's
// (here one of the source) makes it move by path. Both ways end with the same managers.
TEST(PropertyManagerRegistry, MovingIntoAGivenSetEndsAsMovingByPath) {
    struct Step {
        const char* path;
        const char* name;
        bool to_common;
        bool given_set_is_the_source;
    };
    const Step steps[] = {{"p", "x", false, false}, {"p", "y", false, false}, {"p", "x", false, false},
                          {"q", "z", true, false},  {"p", "x", true, false},  {"r", "w", false, true},
                          {"s", "v", true, true}};
    const auto run = [&](bool into_given_set) {
        InstalledPropertyManagers installed;
        auto& common = *common_property_manager();
        auto& language = *language_property_manager();
        add_set_p(common, language);
        add(language, "q", "z", "language z");
        add(common, "r", "w", "common w");
        add(common, "r", "u", "common u");
        add(language, "s", "v", "language v");
        std::vector<std::string> results;
        for (const Step& step : steps) {
            auto& source = step.to_common ? language : common;
            auto& destination = step.to_common ? common : language;
            Properties* given = step.given_set_is_the_source ? source.find_properties(step.path)
                                                             : destination.find_or_create_properties(step.path);
            if (into_given_set)
                move_property_into(*given, step.name, step.to_common);
            else
                move_property(step.path, step.name, step.to_common);
            results.push_back(value_of(common, step.path, step.name) + "|" + value_of(language, step.path, step.name));
        }
        results.push_back(std::to_string(common.sets().size()) + " " + std::to_string(language.sets().size()));
        return std::make_tuple(results, texts_of(common), texts_of(language));
    };
    EXPECT_EQ(run(true), run(false));
}

TEST(PropertyManagerRegistry, AMovedPropertyArrivesAsAFreshOne) {
    InstalledPropertyManagers installed;
    auto& common = *common_property_manager();
    auto& language = *language_property_manager();
    add(common, "p", "link", "q");
    add(common, "p", "held", "h");
    Properties& set = *common.find_properties("p");
    set.own_property("link")->set_link(true);
    const std::shared_ptr<Property> held = set.property_list().back();

    move_property("p", "link", false);
    move_property("p", "held", false);
    EXPECT_FALSE(language.find_properties("p")->own_property("link")->is_link());
    EXPECT_EQ(value_of(language, "p", "held"), "h");
    // The property something else holds is left out of both managers.
    EXPECT_EQ(held->owner(), nullptr);
    EXPECT_NE(language.find_properties("p")->own_property("held"), held.get());
}
