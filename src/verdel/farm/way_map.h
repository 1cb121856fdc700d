#pragma once
// The occupancy grid of the field: counts per cell of the rectangles and
// marks covering it; a cell is free only while its count is 0.
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

// How the path search labels its waves: column by column in bit masks of the rows (grids of at most
// 62 rows), or cell by cell from a queue; Best takes the first that fits. Both label alike.
enum class WaveRoad {
    Best,
    Columns,
    Queue,
};

class WayMap {
public:
    struct NodeIndex {
        int32_t column = 0;
        int32_t row = 0;
        bool operator==(const NodeIndex&) const = default;
        bool operator<(const NodeIndex& other) const {
            return row != other.row ? row < other.row : column < other.column;
        }
    };

    void init(int width, int height, int cell_width, int cell_height);
    void add_rect(const math::Point2<int>& position, const math::Dimensions2<int>& size);
    void remove_rect(const math::Point2<int>& position, const math::Dimensions2<int>& size);
    // A new mark id, or -1 on an empty grid.
    int32_t add_mark(const math::Point2<int>& point, int radius);
    void remove_mark(int32_t id);
    bool is_area_free(int column, int row, int radius) const;
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    bool is_free(int column, int row) const {
        return column >= 0 && column < columns_ && row >= 0 && row < rows_ && grid_[size_t(column)][size_t(row)] == 0;
    }
    math::Point2<int> cell_position(int column, int row) const { return {column * cell_width_, row * cell_height_}; }
    NodeIndex cell_at(int x, int y) const;

    friend void write_way_map(io::OStream& out, const WayMap& map);
    friend void read_way_map(io::IStream& in, WayMap& map);
    friend bool find_path(std::list<NodeIndex>& path, const WayMap& map, const NodeIndex& start,
                          const NodeIndex& target, WaveRoad road);

private:
    struct CellRange {
        int64_t first_column, last_column, first_row, last_row;
    };
    // One wave of the columns road: the row masks of its columns first..last (counted from 1) from
    // `start` in wave_rows_.
    struct WaveSpan {
        size_t start;
        int32_t first, last;
    };
    // The range clamped to the grid; empty when first exceeds last.
    CellRange clamped(int64_t first_column, int64_t last_column, int64_t first_row, int64_t last_row) const;
    CellRange rect_cells(const math::Point2<int>& position, const math::Dimensions2<int>& size) const;
    // A pixel radius in cells: whole cells of the larger cell side.
    int64_t radius_cells(int radius) const;
    void add_to_cell(size_t column, size_t row, int32_t amount);
    void add_to_cells(const CellRange& range, int32_t amount);
    // free_rows_ from the counts.
    void mask_free_rows();
    // The searches of find_path, from a free start to a free target.
    bool find_path_by_columns(std::list<NodeIndex>& path, const NodeIndex& start, const NodeIndex& target) const;
    bool find_path_by_queue(std::list<NodeIndex>& path, const NodeIndex& start, const NodeIndex& target) const;

    std::vector<std::vector<int32_t>> grid_; // grid_[column][row]
    // Bit `row` of a column's mask is set while the cell is free; kept on grids of at most 62 rows,
    // for the columns road, and empty on others.
    std::vector<uint64_t> free_rows_;
    int32_t next_mark_id_ = 0;
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    int32_t cell_width_ = 0;
    int32_t cell_height_ = 0;
    std::map<int32_t, std::vector<NodeIndex>> marks_;
    // Scratch of the path search, kept so that a search allocates no grid.
    mutable std::vector<int32_t> wave_;
    mutable std::vector<int32_t> frontier_;
    mutable std::vector<int32_t> next_frontier_;
    mutable std::vector<uint64_t> open_rows_, front_rows_, fresh_rows_, wave_rows_;
    mutable std::vector<WaveSpan> wave_spans_;
};

// A path of cells from start to target (true), or false with the list empty. The path's nodes are
// reused from the list's old ones.
bool find_path(std::list<WayMap::NodeIndex>& path, const WayMap& map, const WayMap::NodeIndex& start,
               const WayMap::NodeIndex& target, WaveRoad road = WaveRoad::Best);
bool find_nearest_free_cell(const WayMap& map, const WayMap::NodeIndex& cell, int max_radius,
                            WayMap::NodeIndex& result);
// Reading checks that the grid holds columns x rows cells and that every
// mark lies inside it; anything else fails the stream and leaves the map as it was.
void write_way_map(io::OStream& out, const WayMap& map);
void read_way_map(io::IStream& in, WayMap& map);
// A cell on its own in a stream: version 0, column, row.
void write_node_index(io::OStream& out, const WayMap::NodeIndex& cell);
void read_node_index(io::IStream& in, WayMap::NodeIndex& cell);

} // namespace tarvo::verdel
