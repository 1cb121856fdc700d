#include "vexlo/gui/list_box.h"
#include "vexlo/gui/shortened_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kavo/widgets/widget.h"
#include "support/raw_file.h"
#include "vexlo/gui/scroll_bar.h"
#include "vexlo/support/fixed_width_font.h"
#include "vexlo/support/gui_test_app.h"
#include "vexlo/support/installed_skin.h"

namespace tarvo::vexlo {
namespace {

const char* const list_box_skin_xml = R"(<root>
  <list position="10,20" dimensions="200,100">
    <scrollbar dimensions="16,100"><thumb dimensions="16,12"/></scrollbar>
  </list>
</root>)";

class ListBoxTest : public ::testing::Test {
protected:
    ListBoxTest() {
        set_data_folder("");
        app.add_picture("thumb.png", 16, 12, 0xFFFFFFFFu);
        write_raw(installed.dir / "resources.xml", R"(<ResourceManifest><Resources id="all">
            <Font id="root/list/font" path="f.txt"/>
            <Image id="root/list/scrollbar/thumb_normal" path="thumb.png"/>
            </Resources></ResourceManifest>)");
        app.mResourceManager->ParseResourcesFile(installed.dir / "resources.xml");
        app.mResourceManager->LoadResources("all");
        app.supply_font("root/list/font", new FixedWidthFont);
        create_skin();
    }
    ~ListBoxTest() override { set_data_folder("data/"); }

    GuiTestApp app;
    InstalledSkin installed{list_box_skin_xml};
    Kavo::Widget parent;
};

TEST_F(ListBoxTest, TextsAreShortenedToTheWidthButKeptWhole) {
    ListBox list(parent, "root/list");
    EXPECT_EQ(list.mX, 10);
    EXPECT_EQ(list.mWidth, 200);
    // 10 pixels a character, 170 pixels of room.
    const std::wstring long_text = L"abcdefghijklmnopqrs";
    EXPECT_EQ(list.add_item(long_text), 0);
    EXPECT_EQ(list.add_item(L"short"), 1);
    EXPECT_EQ(list.GetStringAt(0), L"abcdefghijklmn...");
    EXPECT_EQ(list.GetStringAt(1), L"short");
    EXPECT_EQ(list.item(0), long_text);
    EXPECT_EQ(list.item(2), L"");
    EXPECT_EQ(list.item(-1), L"");
    EXPECT_EQ(list.item_count(), 2);
}

TEST_F(ListBoxTest, TheScrollBarExistsWhileTheLinesDoNotFit) {
    ListBox list(parent, "root/list");
    // 20-pixel lines plus 8 in a 100-pixel list: four fit.
    for (int i = 0; i < 4; ++i)
        list.add_item(L"line");
    EXPECT_EQ(list.impl().scroll_bar, nullptr);
    list.add_item(L"line");
    ScrollBar* bar = list.impl().scroll_bar.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->attached_list(), &list);
    EXPECT_EQ(list.mScrollbar, bar);
    EXPECT_EQ(bar->mX, 200 - 16);
    EXPECT_EQ(bar->GetThumbSize(), 12);
    // Without "/thumb_active" the thumb images stay unused.
    EXPECT_EQ(bar->current_thumb(), nullptr);
    list.add_item(L"line");
    EXPECT_EQ(list.impl().scroll_bar.get(), bar);

    // The down button at the end of the range leaves the value.
    bar->SetValue(100);
    const double end = bar->mValue;
    bar->step_forward();
    EXPECT_EQ(bar->mValue, end);

    list.remove_item(5);
    EXPECT_NE(list.impl().scroll_bar, nullptr);
    list.remove_item(4);
    EXPECT_EQ(list.impl().scroll_bar, nullptr);
    EXPECT_EQ(list.mScrollbar, nullptr);
    EXPECT_TRUE(list.mWidgets.empty());
    list.add_item(L"line");
    ASSERT_NE(list.impl().scroll_bar, nullptr);
    list.clear();
    EXPECT_EQ(list.impl().scroll_bar, nullptr);
}

TEST_F(ListBoxTest, RemovingLinesKeepsTheSelectionValid) {
    ListBox list(parent, "root/list");
    list.add_item(L"only");
    list.set_selection_index(0);
    list.remove_item(0);
    EXPECT_EQ(list.selection_index(), -1);
    for (int i = 0; i < 5; ++i)
        list.add_item(L"line");
    list.set_selection_index(4);
    list.remove_item(4);
    EXPECT_EQ(list.selection_index(), 3);
}

TEST_F(ListBoxTest, ClicksSelectAndDoubleClicksReachTheirHandler) {
    ListBox list(parent, "root/list");
    list.add_item(L"a");
    list.add_item(L"b");
    std::vector<std::string> calls;
    list.set_on_select([&](int line) { calls.push_back("select " + std::to_string(line)); });
    list.set_on_double_click([&](int line) { calls.push_back("double " + std::to_string(line)); });
    list.mListListener->ListLineClicked(list.mId, 1, 1);
    list.mListListener->ListLineClicked(list.mId, 1, 2);
    list.mListListener->ListLineClicked(list.mId, 1, 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"select 1", "double 1"}));
    EXPECT_EQ(list.selection_index(), 1);
    // A list that is gone is no longer reached.
    const int id = list.mId;
    Kavo::ListListener* listener = list.mListListener;
    {
        ListBox other(parent, "root/list");
        EXPECT_EQ(other.mId, id + 1);
    }
    listener->ListLineClicked(id + 1, 0, 1);
}

} // namespace
} // namespace tarvo::vexlo

// Names and titles cut to the width of their place (the list's lines among them): the longest head
// that fits with "..." after it.
namespace {

// Counts the characters it measures.
class MeasureCountingFont : public FixedWidthFont {
public:
    size_t measured = 0;
    int CharWidthKern(wchar_t c, wchar_t prev) override {
        ++measured;
        return FixedWidthFont::CharWidthKern(c, prev);
    }
};

} // namespace

TEST(ShortenedToWidth, KeepsTheLongestHeadThatFitsWithDots) {
    const struct {
        std::wstring text;
        int width;
        std::wstring shown;
    } cases[] = {
        {L"Anna", 40, L"Anna"},      // fits as it is
        {L"Annabel", 60, L"Ann..."}, // 3 characters and 3 dots
        {L"Annabel", 69, L"Ann..."}, // a pixel short of the fourth character
        {L"AVAVAV", 51, L"AVAVAV"},  // fits kerned closer (60 pixels unkerned)
        {L"AVAVAV", 50, L"AV..."},   // the dots after an A are not kerned
        {L"Annabel", 20, L"..."},    // no head fits: the dots alone
        {L"A", 5, L"..."},           // nor does a single character
    };
    for (const auto& c : cases) {
        FixedWidthFont font;
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " in " + std::to_string(c.width));
        EXPECT_EQ(tarvo::vexlo::shortened_to_width(font, c.text, c.width), c.shown);
    }
}

// A name of 100,000 characters is cut measuring each character a few times, not every head of it
// again (which held the start for minutes).
TEST(ShortenedToWidth, MeasuresALongNameInOnePass) {
    MeasureCountingFont font;
    const std::wstring name(100000, L'a');
    EXPECT_EQ(tarvo::vexlo::shortened_to_width(font, name, 100), L"aaaaaaa...");
    EXPECT_LT(font.measured, 4 * name.size());
}
