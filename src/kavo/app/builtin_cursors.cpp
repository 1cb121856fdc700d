/*
 * Turns two cursor drawings, held as rows of characters, into the pair of one-bit planes a
 * monochrome cursor is made of. Both makers hand their drawing and hot spot to one shared
 * converter, which builds new planes on each call and gives the caller ownership of the cursor.
 * The shape of the drawings is checked while compiling, so the converter indexes them without
 * checks of its own.
 */
#include "kavo/app/builtin_cursors.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/cursor.h"

namespace Kavo {
namespace {

constexpr int kSize = 32;
// The 22 drawn rows land on cursor rows 4 to 25, so this plus the row count must stay within kSize
// or the plane index runs past the end.
constexpr int kFirstRow = 4;

// Rows 4 to 25; the others are transparent. B black, W white, '.' transparent.
constexpr std::array<std::string_view, 22> kHandRows = {
    "...........BB...................", "..........BWWB..................", "..........BWWB..................",
    "..........BWWB..................", "..........BWWB..................", "..........BWWBBB................",
    "..........BWWBWWBBB.............", "..........BWWBWWBWWBB...........", "..........BWWBWWBWWBWB..........",
    "......BBB.BWWBWWBWWBWWB.........", "......BWWBBWWWWWWWWBWWB.........", "......BWWWBWWWWWWWWWWWB.........",
    "......BBWWBWWWWWWWWWWWB.........", "........BWBWWWWWWWWWWWB.........", "........BWWWWWWWWWWWWWB.........",
    ".........BWWWWWWWWWWWWB.........", ".........BWWWWWWWWWWWB..........", "..........BWWWWWWWWWWB..........",
    "..........BWWWWWWWWWWB..........", "...........BWWWWWWWWB...........", "...........BWWWWWWWWB...........",
    "...........BBBBBBBBBB...........",
};

constexpr std::array<std::string_view, 22> kDraggingRows = {
    "...............BB...............", "..............BWWBBB............", "............BBBWWBWWB...........",
    "...........BWWBWWBWWBBB.........", "...........BWWBWWBWWBWWB........", "...........BWWBWWBWWBWWB........",
    "...........BWWBWWBWWBWWB........", "...........BWWBWWBWWBWWB........", ".......BB..BWWBWWBWWBWWB........",
    "......BWWB.BWWBWWBWWBWWB........", "......BWWWBBWWWWWWWWWWWB........", ".......BWWWBWWWWWWWWWWWB........",
    ".......BWWWWWWWWWWWWWWWB........", "........BWWWWWWWWWWWWWWB........", ".........BWWWWWWWWWWWWWB........",
    ".........BWWWWWWWWWWWWB.........", "..........BWWWWWWWWWWWB.........", "...........BWWWWWWWWWWB.........",
    "............BWWWWWWWWB..........", ".............BWWWWWWWB..........", ".............BWWWWWWWB..........",
    ".............BBBBBBBBB..........",
};

constexpr bool AllRowsFull(const std::array<std::string_view, 22>& rows) {
    for (std::string_view row : rows)
        if (row.size() != kSize)
            return false;
    return true;
}
// FromRows reads 32 characters from each row unchecked. A row left out of an initialiser would be
// an empty view, and this catches that as well as a mistyped width.
static_assert(AllRowsFull(kHandRows) && AllRowsFull(kDraggingRows));

// The planes start as AND 1, XOR 0, which leaves the screen showing through. Clearing the AND bit
// gives black, and setting the XOR bit as well gives white.
std::unique_ptr<platform::Cursor> FromRows(const std::array<std::string_view, 22>& rows, int hotX, int hotY) {
    constexpr int kRowBytes = kSize / 8;
    std::vector<uint8_t> andPlane(kRowBytes * kSize, 0xFF);
    std::vector<uint8_t> xorPlane(kRowBytes * kSize, 0x00);
    for (size_t row = 0; row < rows.size(); ++row) {
        for (int x = 0; x < kSize; ++x) {
            const char c = rows[row][x];
            if (c == '.')
                continue;
            // Eight pixels share a byte, leftmost in the highest bit: row 0, x 11 gives byte (0 +
            // 4) * 4 + 1 = 17 and bit 0x80 >> 3 = 0x10.
            const size_t byte = (row + kFirstRow) * kRowBytes + x / 8;
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
            andPlane[byte] &= static_cast<uint8_t>(~bit);
            if (c == 'W')
                xorPlane[byte] |= bit;
        }
    }
    return std::make_unique<platform::Cursor>(std::move(andPlane), std::move(xorPlane), kSize, kSize, hotX, hotY);
}

} // namespace

// The hot spot counts in cursor rows, not drawing rows: y 4 is the first drawn row, the tip of the
// finger.
std::unique_ptr<platform::Cursor> MakeHandCursor() { return FromRows(kHandRows, 11, 4); }

std::unique_ptr<platform::Cursor> MakeDraggingCursor() { return FromRows(kDraggingRows, 15, 10); }

} // namespace Kavo
