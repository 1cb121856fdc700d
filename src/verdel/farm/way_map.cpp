#include "verdel/farm/way_map.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tarvo/io/containers.h"

namespace tarvo::verdel {

namespace {

using NodeIndex = WayMap::NodeIndex;

constexpr int32_t way_map_stream_version = 0;

// The neighbours of a cell in the order in which the search labels them and
// the walk back prefers them; pests and the helper depend on this order.
constexpr NodeIndex neighbour_offsets[8] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

// The columns road keeps a column's rows in one mask, with room for a wave to spread one row past
// the last.
constexpr int32_t most_masked_rows = 62;

// A float cut toward zero, kept inside the int range.
int32_t whole_part(float value) {
    constexpr float low = float(std::numeric_limits<int32_t>::min());
    constexpr float high = 2147483520.0f; // the largest float below 2^31
    if (!(value >= low))
        return value > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    return value > high ? std::numeric_limits<int32_t>::max() : int32_t(value);
}

// Fills a path of `length` cells that ends at `target` back to front: each cell before is the first
// neighbour in the search's order whose wave is one less (the start's is 1).
template <typename HasWave>
void walk_back(std::list<NodeIndex>& path, NodeIndex cell, int32_t length, HasWave has_wave) {
    path.resize(size_t(length));
    auto node = path.rbegin();
    *node = cell;
    for (int32_t wave = length - 1; wave >= 1; --wave) {
        for (const NodeIndex& offset : neighbour_offsets) {
            const NodeIndex near{cell.column + offset.column, cell.row + offset.row};
            if (has_wave(near, wave)) {
                cell = near;
                break;
            }
        }
        *++node = cell;
    }
}

} // namespace

void WayMap::init(int width, int height, int cell_width, int cell_height) {
    grid_.clear();
    free_rows_.clear();
    marks_.clear();
    next_mark_id_ = 0;
    cell_width_ = cell_width;
    cell_height_ = cell_height;
    columns_ = rows_ = 0;
    if (cell_width <= 0 || cell_height <= 0 || width < 0 || height < 0)
        return;
    columns_ = width / cell_width + 1;
    rows_ = height / cell_height + 1;
    grid_.assign(size_t(columns_), std::vector<int32_t>(size_t(rows_), 0));
    mask_free_rows();
}

void WayMap::mask_free_rows() {
    free_rows_.clear();
    if (rows_ > most_masked_rows)
        return;
    for (const std::vector<int32_t>& counts : grid_) {
        uint64_t bits = 0;
        for (int32_t row = 0; row < rows_; ++row)
            bits |= uint64_t(counts[size_t(row)] == 0) << row;
        free_rows_.push_back(bits);
    }
}

WayMap::CellRange WayMap::clamped(int64_t first_column, int64_t last_column, int64_t first_row,
                                  int64_t last_row) const {
    return {std::max<int64_t>(first_column, 0), std::min<int64_t>(last_column, columns_ - 1),
            std::max<int64_t>(first_row, 0), std::min<int64_t>(last_row, rows_ - 1)};
}

WayMap::CellRange WayMap::rect_cells(const math::Point2<int>& position, const math::Dimensions2<int>& size) const {
    // The cells whose points lie inside the rectangle, its edges included.
    const auto first = [](int origin, int cell) {
        const float value = std::ceil(float(origin) / float(cell));
        return int64_t(std::clamp(value, -1.0f, 2147483520.0f));
    };
    return clamped(first(position.x(), cell_width_), (int64_t(position.x()) + size.width()) / cell_width_,
                   first(position.y(), cell_height_), (int64_t(position.y()) + size.height()) / cell_height_);
}

int64_t WayMap::radius_cells(int radius) const { return std::max(radius / std::max(cell_width_, cell_height_), 0); }

void WayMap::add_to_cell(size_t column, size_t row, int32_t amount) {
    int32_t& count = grid_[column][row];
    count += amount;
    if (!free_rows_.empty()) {
        const uint64_t bit = uint64_t(1) << row;
        free_rows_[column] = count == 0 ? free_rows_[column] | bit : free_rows_[column] & ~bit;
    }
}

void WayMap::add_to_cells(const CellRange& range, int32_t amount) {
    for (int64_t column = range.first_column; column <= range.last_column; ++column)
        for (int64_t row = range.first_row; row <= range.last_row; ++row)
            add_to_cell(size_t(column), size_t(row), amount);
}

void WayMap::add_rect(const math::Point2<int>& position, const math::Dimensions2<int>& size) {
    if (!grid_.empty())
        add_to_cells(rect_cells(position, size), 1);
}

void WayMap::remove_rect(const math::Point2<int>& position, const math::Dimensions2<int>& size) {
    if (!grid_.empty())
        add_to_cells(rect_cells(position, size), -1);
}

int32_t WayMap::add_mark(const math::Point2<int>& point, int radius) {
    if (grid_.empty())
        return -1;
    const NodeIndex centre = cell_at(point.x(), point.y());
    const int64_t r = radius_cells(radius);
    const CellRange range = clamped(centre.column - r, centre.column + r, centre.row - r, centre.row + r);
    if (range.first_column > range.last_column || range.first_row > range.last_row)
        return next_mark_id_++;
    // The mark's cells in one block rather than a node each.
    std::vector<NodeIndex>& cells = marks_[next_mark_id_];
    cells.reserve(size_t((range.last_column - range.first_column + 1) * (range.last_row - range.first_row + 1)));
    for (int64_t column = range.first_column; column <= range.last_column; ++column) {
        for (int64_t row = range.first_row; row <= range.last_row; ++row) {
            add_to_cell(size_t(column), size_t(row), 1);
            cells.push_back({int32_t(column), int32_t(row)});
        }
    }
    return next_mark_id_++;
}

void WayMap::remove_mark(int32_t id) {
    const auto found = marks_.find(id);
    if (found == marks_.end())
        return;
    for (const NodeIndex& cell : found->second)
        add_to_cell(size_t(cell.column), size_t(cell.row), -1);
    marks_.erase(found);
}

bool WayMap::is_area_free(int column, int row, int radius) const {
    if (grid_.empty())
        return false;
    const int64_t r = radius_cells(radius);
    if (column - r < 0 || row - r < 0 || column + r >= columns_ || row + r >= rows_)
        return false;
    for (int64_t c = column - r; c <= column + r; ++c)
        for (int64_t w = row - r; w <= row + r; ++w)
            if (grid_[size_t(c)][size_t(w)] != 0)
                return false;
    return true;
}

WayMap::NodeIndex WayMap::cell_at(int x, int y) const {
    if (cell_width_ <= 0 || cell_height_ <= 0)
        return {};
    return {whole_part(float(x) / float(cell_width_) + 0.5f), whole_part(float(y) / float(cell_height_) + 0.5f)};
}

bool find_path(std::list<NodeIndex>& path, const WayMap& map, const NodeIndex& start, const NodeIndex& target,
               WaveRoad road) {
    if (!map.is_free(start.column, start.row) || !map.is_free(target.column, target.row)) {
        path.clear();
        return false;
    }
    if (road != WaveRoad::Queue && map.rows_ <= most_masked_rows)
        return map.find_path_by_columns(path, start, target);
    return map.find_path_by_queue(path, start, target);
}

bool WayMap::find_path_by_columns(std::list<NodeIndex>& path, const NodeIndex& start, const NodeIndex& target) const {
    // Columns count from 1 here, with an empty column either side of the grid. `open` holds the
    // free rows of each column not reached yet; `front` the last wave's rows, `fresh` the next
    // one's. Each wave is kept in wave_rows_ for the walk back, so no cell is labelled on its own.
    const size_t width = size_t(columns_) + 2;
    std::vector<uint64_t>& open = open_rows_;
    open.resize(width);
    open.front() = open.back() = 0;
    std::copy(free_rows_.begin(), free_rows_.end(), open.begin() + 1);
    std::vector<uint64_t>* front = &front_rows_;
    std::vector<uint64_t>* fresh = &fresh_rows_;
    front->assign(width, 0);
    fresh->assign(width, 0);
    wave_spans_.clear();
    if (wave_rows_.empty())
        wave_rows_.resize(width); // room for the start's wave and the first few

    const int32_t start_column = start.column + 1;
    const uint64_t start_bit = uint64_t(1) << start.row;
    (*front)[size_t(start_column)] = start_bit;
    open[size_t(start_column)] &= ~start_bit;
    wave_rows_[0] = start_bit;
    wave_spans_.push_back({0, start_column, start_column});
    size_t used = 1; // words of wave_rows_ holding waves

    // A whole wave at once: the last wave's rows spread one row up and down and one column either
    // side, kept where open. The search stops at the wave that reaches the target: the walk back
    // reads only the waves before it.
    const auto target_column = size_t(target.column + 1);
    const uint64_t target_bit = uint64_t(1) << target.row;
    int32_t length = start == target ? 1 : 0;
    int32_t first = start_column, last = start_column; // the columns the last wave reached
    for (int32_t wave = 2; length == 0; ++wave) {
        const int32_t from = std::max(first - 1, 1), to = std::min(last + 1, columns_);
        const auto span = size_t(to - from + 1);
        if (wave_rows_.size() < used + span)
            wave_rows_.resize(2 * (used + span));
        const uint64_t* before = front->data();
        uint64_t* cells = fresh->data();
        uint64_t* kept = wave_rows_.data() + used;
        for (int32_t c = from; c <= to; ++c) {
            const uint64_t near = before[c - 1] | before[c] | before[c + 1];
            const uint64_t reached = (near | near << 1 | near >> 1) & open[size_t(c)];
            cells[c] = reached;
            open[size_t(c)] &= ~reached;
            kept[c - from] = reached;
        }
        wave_spans_.push_back({used, from, to});
        used += span;
        // Outside the columns just spread, both stay empty.
        std::fill(front->begin() + first, front->begin() + last + 1, 0);
        std::swap(front, fresh);
        for (first = from; first <= to && cells[first] == 0;)
            ++first;
        if (first > to)
            break;
        for (last = to; cells[last] == 0;)
            --last;
        if ((cells[target_column] & target_bit) != 0)
            length = wave;
    }
    if (length == 0) {
        path.clear();
        return false;
    }
    walk_back(path, target, length, [this](const NodeIndex& cell, int32_t wave) {
        const WaveSpan& span = wave_spans_[size_t(wave - 1)];
        const int32_t column = cell.column + 1;
        return column >= span.first && column <= span.last && uint32_t(cell.row) < 64 &&
               (wave_rows_[span.start + size_t(column - span.first)] >> cell.row & 1) != 0;
    });
    return true;
}

bool WayMap::find_path_by_queue(std::list<NodeIndex>& path, const NodeIndex& start, const NodeIndex& target) const {
    // The wave grid has a border of blocked cells round the map, so that a neighbour needs no
    // bounds test: -1 blocked, 0 free and not reached yet, else the wave value (the start's is 1).
    // Column after column, as the map.
    const int32_t stride = rows_ + 2;
    const auto index_of = [stride](int32_t column, int32_t row) { return (column + 1) * stride + row + 1; };
    std::vector<int32_t>& wave = wave_;
    wave.assign(size_t(columns_ + 2) * size_t(stride), -1);
    for (int32_t column = 0; column < columns_; ++column) {
        const std::vector<int32_t>& counts = grid_[size_t(column)];
        int32_t* cells = &wave[size_t(index_of(column, 0))];
        for (int32_t row = 0; row < rows_; ++row)
            cells[row] = counts[size_t(row)] == 0 ? 0 : -1;
    }
    int32_t deltas[8];
    for (size_t i = 0; i < 8; ++i)
        deltas[i] = neighbour_offsets[i].column * stride + neighbour_offsets[i].row;

    // Label everything reachable from the start, wave by wave. A cell's wave is one more than its
    // distance in steps to any of the eight neighbours, whichever order labels it.
    const int32_t start_index = index_of(start.column, start.row);
    wave[size_t(start_index)] = 1;
    std::vector<int32_t>& frontier = frontier_;
    std::vector<int32_t>& next = next_frontier_;
    frontier.assign(1, start_index);
    while (!frontier.empty()) {
        next.clear();
        for (const int32_t cell : frontier) {
            const int32_t value = wave[size_t(cell)] + 1;
            for (const int32_t delta : deltas) {
                int32_t& neighbour = wave[size_t(cell + delta)];
                if (neighbour != 0)
                    continue;
                neighbour = value;
                next.push_back(cell + delta);
            }
        }
        frontier.swap(next);
    }

    // An unreached target (wave 0) has no path. The target's wave is the path's length.
    const int32_t length = wave[size_t(index_of(target.column, target.row))];
    if (length <= 0) {
        path.clear();
        return false;
    }
    walk_back(path, target, length, [&](const NodeIndex& cell, int32_t value) {
        return wave[size_t(index_of(cell.column, cell.row))] == value;
    });
    return true;
}

bool find_nearest_free_cell(const WayMap& map, const NodeIndex& cell, int max_radius, NodeIndex& result) {
    const int32_t c = cell.column;
    const int32_t r = cell.row;
    for (int32_t i = 0; i <= max_radius; ++i) {
        // Straight down, left, right, up, then the four corners of the ring.
        const NodeIndex ring[8] = {{c, r + i},     {c - i, r},     {c + i, r},     {c, r - i},
                                   {c - i, r + i}, {c + i, r + i}, {c - i, r - i}, {c + i, r - i}};
        for (const NodeIndex& candidate : ring) {
            if (map.is_free(candidate.column, candidate.row)) {
                result = candidate;
                return true;
            }
        }
    }
    return false;
}

namespace {

void write_cell(io::OStream& out, const NodeIndex& cell) {
    out.write_int32(cell.column);
    out.write_int32(cell.row);
}

void read_cell(io::IStream& in, NodeIndex& cell) {
    in.read_int32(cell.column);
    in.read_int32(cell.row);
}

} // namespace

void write_way_map(io::OStream& out, const WayMap& map) {
    out.write_int32(way_map_stream_version);
    io::write_container(out, map.grid_,
                        [](io::OStream& s, const std::vector<int32_t>& column) { io::write_container(s, column); });
    out.write_int32(map.next_mark_id_);
    out.write_int32(map.cell_width_);
    out.write_int32(map.cell_height_);
    out.write_int32(map.columns_);
    out.write_int32(map.rows_);
    io::write_map(out, map.marks_, io::WriteItem{},
                  [](io::OStream& s, const std::vector<NodeIndex>& cells) { io::write_container(s, cells, write_cell); });
}

void read_way_map(io::IStream& in, WayMap& map) {
    WayMap read;
    int32_t version = 0;
    in.read_int32(version);
    io::read_vector(in, read.grid_, [](io::IStream& s, std::vector<int32_t>& column) { io::read_vector(s, column); });
    in.read_int32(read.next_mark_id_);
    in.read_int32(read.cell_width_);
    in.read_int32(read.cell_height_);
    in.read_int32(read.columns_);
    in.read_int32(read.rows_);
    io::read_map(in, read.marks_, io::ReadItem{},
                 [](io::IStream& s, std::vector<NodeIndex>& cells) { io::read_vector(s, cells, read_cell); });
    if (!in.good())
        return;

    // Every later operation indexes the grid by these numbers: they must agree.
    // An empty grid has no rows either: rows without columns would give cell points no grid bounds.
    const bool sized = read.columns_ >= 0 && read.rows_ >= 0 && read.grid_.size() == size_t(read.columns_) &&
                       (read.columns_ > 0 || read.rows_ == 0) &&
                       std::all_of(read.grid_.begin(), read.grid_.end(),
                                   [&](const auto& column) { return column.size() == size_t(read.rows_); });
    if (!sized) {
        in.set_failure("Way map grid does not hold columns x rows cells.");
        return;
    }
    // A cell counts the objects over it: a count no field reaches is a damaged record, and
    // adding to it could leave the int range.
    constexpr int32_t count_limit = 1 << 24;
    // New marks count their ids up from the next one: room is left above it.
    if (read.next_mark_id_ < 0 || read.next_mark_id_ > std::numeric_limits<int32_t>::max() / 2) {
        in.set_failure("Way map mark id is out of range.");
        return;
    }
    for (const auto& column : read.grid_) {
        if (std::any_of(column.begin(), column.end(),
                        [](int32_t count) { return count > count_limit || count < -count_limit; })) {
            in.set_failure("Way map cell count is out of range.");
            return;
        }
    }
    // Cell points (column x cell width, row x cell height) must be ints.
    constexpr int64_t int_max = std::numeric_limits<int32_t>::max();
    if (read.cell_width_ < 0 || read.cell_height_ < 0 ||
        (!read.grid_.empty() &&
         (read.cell_width_ == 0 || read.cell_height_ == 0 || int64_t(read.columns_) * read.cell_width_ > int_max ||
          int64_t(read.rows_) * read.cell_height_ > int_max))) {
        in.set_failure("Way map cell size is not positive or too large.");
        return;
    }
    for (const auto& [id, cells] : read.marks_) {
        for (const NodeIndex& cell : cells) {
            if (cell.column < 0 || cell.column >= read.columns_ || cell.row < 0 || cell.row >= read.rows_) {
                in.set_failure("Way map mark lies outside the grid.");
                return;
            }
        }
    }
    read.mask_free_rows();
    map = std::move(read);
}

void write_node_index(io::OStream& out, const NodeIndex& cell) {
    out.write_int32(way_map_stream_version);
    write_cell(out, cell);
}

void read_node_index(io::IStream& in, NodeIndex& cell) {
    int32_t version = 0;
    in.read_int32(version);
    read_cell(in, cell);
}

} // namespace tarvo::verdel
