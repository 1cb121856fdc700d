/*
 * Text set on the clipboard must read back byte for byte, CRLF included, and empty text must
 * replace what was there.
 */
#include "platform/clipboard.h"

#include <gtest/gtest.h>

TEST(Clipboard, HeadlessTextStaysInTheProcess) {
    platform::set_clipboard_text("\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0 one\r\ntwo");
    EXPECT_EQ(platform::clipboard_text(), "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0 one\r\ntwo");
    platform::set_clipboard_text("");
    EXPECT_EQ(platform::clipboard_text(), "");
}
