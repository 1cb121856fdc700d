/*
 * Checks that the headless URL opener and clipboard keep their text in the process, byte for byte;
 * \xC6 alone is not valid UTF-8, so any conversion would show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/url_open.h"

// Headless stand-ins for the browser and the clipboard.
namespace {

TEST(UrlOpen, HeadlessRecordsTheUrlAsAStartedOpen) {
    // The list outlives a test, so it is emptied before and after.
    platform::clear_opened_urls();
    EXPECT_GT(platform::open_url("http://example.com/\xC6"), 32);
    EXPECT_EQ(platform::opened_urls(), (std::vector<std::string>{"http://example.com/\xC6"}));
    platform::clear_opened_urls();
}

TEST(Clipboard, HeadlessKeepsNarrowTextInTheProcess) {
    platform::set_clipboard_text("\xC6 text\r\nline");
    EXPECT_EQ(platform::clipboard_text(), "\xC6 text\r\nline");
    platform::set_clipboard_text("");
    EXPECT_EQ(platform::clipboard_text(), "");
}

} // namespace
