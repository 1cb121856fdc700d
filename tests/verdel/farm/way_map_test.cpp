// The way map: cells, rectangles, marks, the path search, the nearest free
// cell and the stream record.
#include <list>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "tarvo/io/failure.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/stream_bytes.h"
#include "verdel/farm/way_map.h"

namespace tarvo::verdel {
// Lets a failed expectation print a cell readably. It has to stand in the cell type's own
// namespace, because GoogleTest's templates find it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const WayMap::NodeIndex& cell) {
    return out << "(" << cell.column << ", " << cell.row << ")";
}
} // namespace tarvo::verdel

using tarvo::verdel::WayMap;
using Cell = WayMap::NodeIndex;
using Cells = std::vector<Cell>;

namespace {

// The grid most tests share. Both edges carry cell points, so there is one more than the division
// gives: 800 / 25 + 1 = 33 columns and 600 / 15 + 1 = 41 rows.
WayMap field_map() {
    WayMap map;
    map.init(800, 600, 25, 15);
    return map;
}

// Occupies exactly one cell: a rectangle of no size at the cell's point.
void occupy(WayMap& map, const Cell& cell) { map.add_rect(map.cell_position(cell.column, cell.row), {0, 0}); }

// Collects every cell that is not free, column by column and by rising row within a column.
// Expected lists must be written in that order, since the vectors are compared element by element.
Cells occupied_cells(const WayMap& map) {
    Cells out;
    for (int column = 0; column < map.columns(); ++column)
        for (int row = 0; row < map.rows(); ++row)
            if (!map.is_free(column, row))
                out.push_back({column, row});
    return out;
}

// Copies the list that find_path() fills into a vector, so that it can be compared with a literal
// and indexed by size; the search's own verdict goes out through found.
Cells path_between(const WayMap& map, Cell start, Cell target, bool& found) {
    std::list<Cell> path;
    found = tarvo::verdel::find_path(path, map, start, target);
    return {path.begin(), path.end()};
}

// Packs the words one after another as 32-bit integers, so a record can be written as a list of
// numbers and broken by changing one word.
std::string bytes_of(const std::vector<int32_t>& words) {
    tarvo::test::Bytes bytes;
    for (int32_t word : words)
        bytes.i32(word);
    return bytes.data;
}

} // namespace

TEST(WayMap, FieldGridAndCellsOfPixels) {
    const WayMap map = field_map();
    EXPECT_EQ(map.columns(), 33);
    EXPECT_EQ(map.rows(), 41);
    EXPECT_TRUE(occupied_cells(map).empty());
    struct Case {
        int x, y;
        Cell cell;
    };
    // A pixel belongs to the nearest cell point: 12 is nearer to 0 than to 25 and 13 is nearer to
    // 25, while 7 and 8 part in the same way between 0 and 15.
    const Case cases[] = {{12, 7, {0, 0}}, {13, 8, {1, 1}}, {-12, -7, {0, 0}}, {800, 600, {32, 40}}};
    for (const Case& c : cases)
        EXPECT_EQ(map.cell_at(c.x, c.y), c.cell) << c.x << ", " << c.y;
    EXPECT_EQ(map.cell_position(2, 3), tarvo::math::Point2<int>(50, 45));
    // Cells outside the grid count as not free, so callers may ask about them without checking the
    // range first.
    EXPECT_FALSE(map.is_free(-1, 0));
    EXPECT_FALSE(map.is_free(33, 0));
    EXPECT_FALSE(map.is_free(0, 41));
}

TEST(WayMap, RectanglesCoverTheCellsWhosePointsTheyHoldClippedToTheGrid) {
    struct Case {
        tarvo::math::Point2<int> position;
        tarvo::math::Dimensions2<int> size;
        Cells cells;
    };
    // Both edges of a rectangle are inclusive. From (1, 1) with size 24 x 14 it ends on (25, 15),
    // which takes in that one point but not (0, 0). From (790, 590) only the point (800, 600) is
    // left after clipping.
    const Case cases[] = {
        {{0, 0}, {25, 15}, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {{1, 1}, {24, 14}, {{1, 1}}},
        {{-100, -100}, {130, 120}, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {{790, 590}, {100, 100}, {{32, 40}}},
        {{900, 0}, {50, 50}, {}},
    };
    for (const Case& c : cases) {
        WayMap map = field_map();
        map.add_rect(c.position, c.size);
        EXPECT_EQ(occupied_cells(map), c.cells) << c.position.x() << ", " << c.position.y();
        // Removing needs the same position and size as adding, so that the same clipped set of
        // cells is given back.
        map.remove_rect(c.position, c.size);
        EXPECT_TRUE(occupied_cells(map).empty());
    }
}

TEST(WayMap, MarksCountPerCellAndAreClippedAtTheEdge) {
    WayMap map = field_map();
    // The mark covers a square, not a circle: (1, 1) is taken too, although its point (25, 15)
    // lies about 29 pixels from the centre.
    const int32_t corner = map.add_mark({0, 0}, 25);
    EXPECT_EQ(corner, 0);
    EXPECT_EQ(occupied_cells(map), (Cells{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));

    // Two pests on one cell: it is free again only when both have gone.
    const int32_t first = map.add_mark({250, 150}, 10);
    // (255, 152) is not a cell point, yet a mark of radius 0 still takes one cell, the nearest:
    // (10, 10) at (250, 150).
    const int32_t second = map.add_mark({255, 152}, 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_FALSE(map.is_free(10, 10));
    map.remove_mark(first);
    EXPECT_FALSE(map.is_free(10, 10));
    map.remove_mark(second);
    EXPECT_TRUE(map.is_free(10, 10));
    map.remove_mark(second); // already gone
    map.remove_mark(77);     // never there
    map.remove_mark(corner);
    EXPECT_TRUE(occupied_cells(map).empty());
    EXPECT_EQ(map.add_mark({0, 0}, 0), 3); // ids are never reused
}

TEST(WayMap, AreaIsFreeOnlyInsideTheGridAndUnoccupied) {
    WayMap map = field_map();
    struct Case {
        int column, row, radius;
        bool free;
    };
    // Radius 25 reaches one cell each way, so it fits at (1, 1) and (31, 39) but leaves the grid
    // at either corner. Radius 24 is still accepted at (32, 40), although rows lie only 15 pixels
    // apart and there is no row 41.
    const Case open[] = {{0, 0, 0, true},     {0, 0, 25, false},  {1, 1, 25, true}, {31, 39, 25, true},
                         {32, 40, 25, false}, {32, 40, 24, true}, {-1, 5, 0, false}};
    for (const Case& c : open)
        EXPECT_EQ(map.is_area_free(c.column, c.row, c.radius), c.free) << c.column << ", " << c.row << ", " << c.radius;
    // (2, 2) is the diagonal neighbour of (1, 1), so radius 25 meets it and radius 24 does not.
    occupy(map, {2, 2});
    EXPECT_FALSE(map.is_area_free(1, 1, 25));
    EXPECT_TRUE(map.is_area_free(1, 1, 24));
}

// A map on which init() was never called has no cells and no cell size. Each call must cope with
// that: adding a mark reports -1 instead of an id, and looking up a pixel gives a default cell.
TEST(WayMap, AnEmptyGridDoesNothing) {
    WayMap map;
    map.add_rect({0, 0}, {100, 100});
    map.remove_rect({0, 0}, {100, 100});
    EXPECT_EQ(map.add_mark({0, 0}, 25), -1);
    EXPECT_FALSE(map.is_area_free(0, 0, 0));
    EXPECT_FALSE(map.is_free(0, 0));
    EXPECT_EQ(map.cell_at(100, 100), Cell{});
    // Starts as true so that the check below proves the search reported a failure.
    bool found = true;
    EXPECT_TRUE(path_between(map, {0, 0}, {0, 0}, found).empty());
    EXPECT_FALSE(found);
}

// Several shortest paths often exist, and these cases pin down which one is returned. The choice
// is made from the target back to the start, so a path and its reverse may pass through different
// cells.
TEST(FindPath, ShortestPathsPreferTheFirstNeighbourWalkingBack) {
    WayMap map = field_map();
    WayMap corner = field_map();
    // With both straight neighbours of (0, 0) occupied, only the diagonal leads to (1, 1).
    occupy(corner, {1, 0});
    occupy(corner, {0, 1});
    WayMap wall = field_map();
    for (int row = 0; row < 40; ++row)
        occupy(wall, {3, row});
    struct Case {
        const WayMap* map;
        Cell start, target;
        Cells path;
    };
    // Going back from (2, 1), both (1, 1) and (1, 0) are one step from the start, and the one in
    // the same row wins. In the wall case (4, 38) and (5, 38) are equally good before (4, 37), and
    // the diagonal one is taken.
    const Case cases[] = {
        {&map, {0, 0}, {2, 1}, {{0, 0}, {1, 1}, {2, 1}}},
        {&map, {7, 7}, {7, 7}, {{7, 7}}},
        {&map, {2, 1}, {0, 0}, {{2, 1}, {1, 0}, {0, 0}}},
        // A diagonal step between two occupied cells is allowed.
        {&corner, {0, 0}, {1, 1}, {{0, 0}, {1, 1}}},
        // Round the end of a wall in column 3 that leaves row 40 open.
        {&wall, {2, 37}, {4, 37}, {{2, 37}, {1, 38}, {2, 39}, {3, 40}, {4, 39}, {5, 38}, {4, 37}}},
    };
    for (const Case& c : cases) {
        bool found = false;
        EXPECT_EQ(path_between(*c.map, c.start, c.target, found), c.path) << c.start << " to " << c.target;
        EXPECT_TRUE(found);
    }
}

// Both ends must be free cells of the grid, the start included, even though nothing has to step
// onto it. The ring needs its four corners as well, because diagonal steps would otherwise lead
// through.
TEST(FindPath, OccupiedOutsideAndUnreachableEndsGiveNoPath) {
    WayMap map = field_map();
    occupy(map, {5, 5});
    // A ring round (20, 20).
    for (int column = 19; column <= 21; ++column)
        for (int row = 19; row <= 21; ++row)
            if (column != 20 || row != 20)
                occupy(map, {column, row});
    struct Case {
        Cell start, target;
    };
    const Case cases[] = {{{5, 5}, {0, 0}},  {{0, 0}, {5, 5}},   {{-1, 0}, {0, 0}},
                          {{0, 0}, {33, 0}}, {{0, 0}, {20, 20}}, {{20, 20}, {0, 0}}};
    for (const Case& c : cases) {
        // Filled beforehand, so an empty list afterwards shows that a failed search clears what
        // the caller passed in.
        std::list<Cell> path{{9, 9}};
        EXPECT_FALSE(tarvo::verdel::find_path(path, map, c.start, c.target)) << c.start << " to " << c.target;
        EXPECT_TRUE(path.empty());
    }
}

TEST(FindPath, LabelsAfreshOnEveryCall) {
    WayMap map = field_map();
    bool found = false;
    // Three cells: the start, one in column 1 and the target.
    EXPECT_EQ(path_between(map, {0, 0}, {2, 0}, found).size(), 3u);
    for (int row = 0; row < 41; ++row)
        occupy(map, {1, row});
    EXPECT_TRUE(path_between(map, {0, 0}, {2, 0}, found).empty());
    EXPECT_FALSE(found);
    // Undoes one occupy() and opens the wall at its far end. The path then takes 40 steps down to
    // (1, 40) and 40 back up to (2, 0), which makes 81 cells with the start.
    map.remove_rect(map.cell_position(1, 40), {0, 0});
    EXPECT_EQ(path_between(map, {0, 0}, {2, 0}, found).size(), 81u);
    EXPECT_TRUE(found);
    // A mark closes the gap until it goes; a map read from a stream is searched as it was written.
    const int32_t mark = map.add_mark(map.cell_position(1, 40), 0);
    EXPECT_TRUE(path_between(map, {0, 0}, {2, 0}, found).empty());
    map.remove_mark(mark);
    // One buffer serves both streams: it keeps separate read and write positions, so reading
    // starts at the first byte written.
    std::stringbuf buffer;
    tarvo::io::OStream out(&buffer);
    tarvo::verdel::write_way_map(out, map);
    tarvo::io::IStream in(&buffer);
    WayMap read;
    tarvo::verdel::read_way_map(in, read);
    EXPECT_EQ(path_between(read, {0, 0}, {2, 0}, found).size(), 81u);
    EXPECT_TRUE(found);
}

// The column masks and the queue label alike: the same paths on random fields, among them grids
// of 62 and 63 rows (the last the columns can take, and the first they cannot), and the same
// failures; the list's old nodes are reused whatever their number.
TEST(FindPath, ColumnMasksFindTheQueuesPaths) {
    using tarvo::verdel::WaveRoad;
    // A fixed seed makes every run produce the same fields and searches.
    unsigned state = 7;
    // Returns a number from 0 to below - 1. below must not be 0, so each grid made here needs at
    // least one column and one row.
    const auto next = [&](int below) {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7FFF) % below;
    };
    // With 15-pixel rows the first three give 41, 62 and 63 rows; the last two are less than one
    // cell high.
    const int heights[] = {15 * 40, 15 * 61, 15 * 62, 3, 0};
    for (const int height : heights)
        for (int trial = 0; trial < 12; ++trial) {
            WayMap map;
            map.init(25 * (1 + next(40)), height, 25, 15);
            // Multiplying before dividing matters, since (trial % 4) / 8 alone would be 0. The
            // draws amount to none, one, two or three eighths of the cells; the same cell may be
            // drawn twice, so fewer may end up occupied.
            const int blocked = map.columns() * map.rows() * (trial % 4) / 8;
            for (int i = 0; i < blocked; ++i)
                occupy(map, {next(map.columns()), next(map.rows())});
            for (int search = 0; search < 6; ++search) {
                // The ends are drawn without asking whether they are free, so failing searches are
                // compared too. Braces evaluate their values from left to right, which keeps the
                // sequence of random numbers fixed.
                const Cell start{next(map.columns()), next(map.rows())}, target{next(map.columns()), next(map.rows())};
                // The lists begin with 0 to 4 and 0 to 89 old nodes, so a path may be shorter or
                // longer than what is there. (-7, -7) is no cell of a grid, so a node left over
                // would show up in the comparison.
                std::list<Cell> queue(size_t(next(5)), Cell{-7, -7}), columns(size_t(next(90)), Cell{-7, -7});
                const bool a = tarvo::verdel::find_path(queue, map, start, target, WaveRoad::Queue);
                const bool b = tarvo::verdel::find_path(columns, map, start, target, WaveRoad::Columns);
                ASSERT_EQ(a, b) << map.rows() << " rows, " << start << " to " << target;
                ASSERT_EQ(Cells(queue.begin(), queue.end()), Cells(columns.begin(), columns.end()))
                    << map.rows() << " rows, " << start << " to " << target;
            }
        }
}

TEST(NearestFreeCell, TriesOnlyTheRingsStraightAndDiagonalCellsInOrder) {
    // The centre comes first, then each ring gives its four straight cells and its four diagonal
    // ones. That makes 1, 1 + 8 = 9 and 1 + 8 + 8 = 17 cells for radius 0, 1 and 2.
    const Cells order{{5, 5}, {5, 6}, {4, 5}, {6, 5}, {5, 4}, {4, 6}, {6, 6}, {4, 4}, {6, 4},
                      {5, 7}, {3, 5}, {7, 5}, {5, 3}, {3, 7}, {7, 7}, {3, 3}, {7, 3}};
    struct Case {
        int radius;
        size_t tried; // cells of `order` that the radius reaches
    };
    for (const Case c : {Case{0, 1}, Case{1, 9}, Case{2, 17}}) {
        WayMap map = field_map();
        // Each round occupies the cell just found, so the next round has to come to the following
        // one in order. The extra last round, with k equal to tried, finds nothing left.
        for (size_t k = 0; k <= c.tried; ++k) {
            Cell result{-7, -7};
            const bool found = tarvo::verdel::find_nearest_free_cell(map, {5, 5}, c.radius, result);
            if (k < c.tried) {
                ASSERT_TRUE(found) << "radius " << c.radius << ", step " << k;
                EXPECT_EQ(result, order[k]) << "radius " << c.radius;
                occupy(map, order[k]);
            } else {
                // (6, 7) and (7, 6) are free but never tried.
                EXPECT_FALSE(found) << "radius " << c.radius;
                // A failed search leaves the caller's cell as it was.
                EXPECT_EQ(result, (Cell{-7, -7}));
            }
        }
    }
}

TEST(WayMapStream, GoldenBytesOfOneRectangleAndTwoMarks) {
    WayMap map;
    map.init(50, 30, 25, 15); // 3 x 3
    map.add_rect({0, 0}, {25, 15});
    // Cell (1, 0) now counts 2, one from the rectangle and one from this mark. The next mark is
    // clipped to (1, 1), (1, 2), (2, 1) and (2, 2), which brings (1, 1) to 2 as well.
    map.add_mark({25, 0}, 0);
    map.add_mark({50, 30}, 25);
    std::stringbuf buffer;
    tarvo::io::OStream out(&buffer);
    tarvo::verdel::write_way_map(out, map);
    ASSERT_TRUE(out.good());
    // Each column in the grid part is preceded by its length, and the column and row counts appear
    // again as plain words after the cell size. The cells hold counts, not flags, and the cells of
    // a mark carry no version of their own.
    const std::vector<int32_t> expected{
        0,                                       // version
        3,  3,  1, 1, 0, 3, 2, 2, 1, 3, 0, 1, 1, // grid by column
        2,                                       // next mark id
        25, 15, 3, 3,                            // cell size, columns, rows
        2,  0,  1, 1, 0,                         // marks: id 0 with one cell
        1,  4,  1, 1, 1, 2, 2, 1, 2, 2,          // id 1 with four
    };
    EXPECT_EQ(buffer.str(), bytes_of(expected));

    tarvo::io::IStream in(&buffer);
    WayMap read;
    tarvo::verdel::read_way_map(in, read);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(occupied_cells(read), occupied_cells(map));
    // The loaded marks can be taken away by their ids.
    read.remove_mark(1);
    read.remove_mark(0);
    read.remove_rect({0, 0}, {25, 15});
    EXPECT_TRUE(occupied_cells(read).empty());
    // The next id comes from the record, so a map that was read goes on counting from where the
    // written one stopped.
    EXPECT_EQ(read.add_mark({0, 0}, 0), 2);
}

TEST(WayMapStream, InconsistentRecordsFailAndLeaveTheMapAlone) {
    // A 2 x 1 map with a mark on (1, 0), then one broken field per case.
    const std::vector<int32_t> good{0, 2, 1, 0, 1, 1, 1, 25, 15, 2, 1, 1, 0, 1, 1, 0};
    struct Case {
        const char* what;
        size_t word;
        int32_t value;
    };
    const Case cases[] = {
        {"fewer columns than the grid", 9, 1},
        {"more rows than a column holds", 10, 2},
        {"negative columns", 9, -1},
        {"zero cell width", 7, 0},
        {"cell points beyond the int range", 7, 0x40000000},
        {"mark column outside", 14, 2},
        {"mark row outside", 15, -1},
        {"negative row count", 2, -5},
        {"huge column count", 1, 0x7fffffff},
        {"huge mark cell count", 13, 0x7fffffff},
        {"cell count no field reaches", 3, 0x7fffffff},
        {"next mark id at the end of the int range", 6, 0x7fffffff},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> words = good;
        words[c.word] = c.value;
        std::stringbuf buffer(bytes_of(words));
        tarvo::io::IStream in(&buffer);
        WayMap map = field_map();
        // An occupied cell and a different size make even a partly replaced map visible after the
        // failure.
        occupy(map, {3, 3});
        EXPECT_THROW(tarvo::verdel::read_way_map(in, map), tarvo::io::Failure) << c.what;
        EXPECT_EQ(map.columns(), 33) << c.what;
        EXPECT_EQ(occupied_cells(map), (Cells{{3, 3}})) << c.what;
    }
    // An empty grid: version, no columns, next id, cell size, columns, rows, no marks.
    const Case empty_cases[] = {{"rows without columns", 6, 5}, {"negative cell width", 3, -3}};
    for (const Case& c : empty_cases) {
        // A cell size of zero is accepted here because there are no columns; the same zero width
        // in the 2 x 1 record above is an error.
        std::vector<int32_t> words{0, 0, 1, 0, 0, 0, 0, 0};
        words[c.word] = c.value;
        std::stringbuf buffer(bytes_of(words));
        tarvo::io::IStream in(&buffer);
        WayMap map = field_map();
        EXPECT_THROW(tarvo::verdel::read_way_map(in, map), tarvo::io::Failure) << c.what;
        EXPECT_EQ(map.columns(), 33) << c.what;
    }
    // The unchanged record must load, which shows that the failures above come from the one word
    // altered.
    std::stringbuf buffer(bytes_of(good));
    tarvo::io::IStream in(&buffer);
    WayMap map;
    tarvo::verdel::read_way_map(in, map);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(occupied_cells(map), (Cells{{1, 0}}));
    // A map never sized, as a new one is written, reads back.
    std::stringbuf empty(bytes_of({0, 0, 1, 0, 0, 0, 0, 0}));
    tarvo::io::IStream empty_in(&empty);
    // Starts with 33 columns, so 0 afterwards means that the empty record really replaced the old
    // grid.
    WayMap unsized = field_map();
    tarvo::verdel::read_way_map(empty_in, unsized);
    EXPECT_TRUE(empty_in.good());
    EXPECT_EQ(unsized.columns(), 0);
}

TEST(WayMapStream, CellOnItsOwnCarriesAVersion) {
    std::stringbuf buffer;
    tarvo::io::OStream out(&buffer);
    // A cell written by itself is three words, version, column and row, whereas inside a mark it
    // is just column and row.
    tarvo::verdel::write_node_index(out, {4, 9});
    EXPECT_EQ(buffer.str(), bytes_of({0, 4, 9}));
    tarvo::io::IStream in(&buffer);
    Cell cell;
    tarvo::verdel::read_node_index(in, cell);
    EXPECT_EQ(cell, (Cell{4, 9}));
}
