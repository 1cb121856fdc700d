// The text-key check on a small source and strings of its own: what the
// code asks for is found however it is spelled, and a key the strings lack
// makes the check fail.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data_set/text_key_scan.h"

namespace {

const char* const source = R"cpp(
// skin_text("root/comment/@ignored") is a comment;
/* and so is "root/block/@ignored" */
const std::string page = "shop";
const std::string first_hint = "first_look";
void show() {
    title_.set_text(skin_text("root/headers/@title"));
    label_.set_text(skin->text_with("root/price/@text", params));
    game.tutorials().queue_hint(page, "buy_seeds");
    game.tutorials().queue_hint("shop_" + location, object->name());
    balloon_ = make_tutorial_balloon(first_hint);
    for (const char* hint : {"step_1", "step_2"})
        game.tutorials().queue_hint(page, hint);
    balloon_ = show_balloon(dragging ? "drag_on" : "take_one", point);
    name_ = skin_text("root/item_names/@" + item.name());
    const char* raw = R"(root/raw/@ignored)";
}
)cpp";

TextKeyScan scanned() {
    TextKeyScan scan;
    scan_text_keys(source, "shop.cpp", scan);
    return scan;
}

std::set<std::string> keys_of(const std::map<std::string, std::string>& map) {
    std::set<std::string> keys;
    for (const auto& [key, file] : map)
        keys.insert(key);
    return keys;
}

} // namespace

TEST(TextKeyScan, FindsKeysHintsAndFamiliesOutsideComments) {
    const TextKeyScan scan = scanned();
    EXPECT_EQ(keys_of(scan.keys), (std::set<std::string>{"root/headers/@title", "root/price/@text"}));
    EXPECT_EQ(keys_of(scan.hints),
              (std::set<std::string>{"buy_seeds", "first_look", "step_1", "step_2", "drag_on", "take_one"}));
    EXPECT_EQ(keys_of(scan.families), (std::set<std::string>{"root/item_names/@"}));
    EXPECT_EQ(scan.keys.at("root/headers/@title"), "shop.cpp");
}

TEST(TextKeyScan, AKeyTheStringsLackFailsTheCheck) {
    const TextKeyScan scan = scanned();
    std::set<std::string> strings = {"root/headers/@title",     "root/price/@text",         "root/tutorial/@buy_seeds",
                                     "root/tutorial/@first_look", "root/tutorial/@step_1",  "root/tutorial/@step_2",
                                     "root/tutorial/@drag_on",  "root/tutorial/@take_one", "root/item_names/@rake"};
    const auto has = [&strings](const std::string& key) { return strings.count(key) != 0; };
    const std::map<std::string, std::vector<std::string>> families = {{"root/item_names/@", {"rake"}}};
    EXPECT_TRUE(missing_text_keys(scan, has, families).empty());

    // Each kind of key, taken out of the strings, is reported by its key and where it is asked for.
    const std::pair<const char*, const char*> cases[] = {
        {"root/price/@text", "root/price/@text (asked for in shop.cpp)"},
        {"root/tutorial/@step_2", "root/tutorial/@step_2 (the hint shown in shop.cpp)"},
        {"root/item_names/@rake", "root/item_names/@rake (of the family completed in shop.cpp)"},
    };
    for (const auto& [key, fault] : cases) {
        SCOPED_TRACE(key);
        strings.erase(key);
        EXPECT_EQ(missing_text_keys(scan, has, families), std::vector<std::string>{fault});
        strings.insert(key);
    }
    // A family that no list of names covers fails as well.
    const std::vector<std::string> unnamed = missing_text_keys(scan, has, {});
    ASSERT_EQ(unnamed.size(), 1u);
    EXPECT_NE(unnamed[0].find("root/item_names/@... (completed in shop.cpp)"), std::string::npos);
}
