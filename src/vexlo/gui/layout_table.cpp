/*
 * Arranges controls and spots in a grid described by an XML node. build creates the cells, whose
 * borders are shared integers, and join_spans merges neighbouring cells of one name under a head
 * cell. Items are then attached to head cells by name, and layout sizes rows and columns, widens
 * them for items that still do not fit and sets the positions. Items are not owned, and the
 * destructor may still lay them out, so they must live until then.
 */
#include "vexlo/gui/layout_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <vector>

#include "kavo/graphics/graphics.h"
#include "tarvo/code_page.h"
#include "vexlo/gui/basic_spot.h"
#include "vexlo/gui/control.h"
#include "vexlo/xml/xml_node_reader.h"

namespace tarvo::vexlo {

namespace {

using Line = std::shared_ptr<int>;

struct Format {
    int horizontal = 0; // 0 left, 1 centre, 2 right
    int vertical = 0;   // 0 top, 1 centre, 2 bottom
    int padding_left = 0;
    int padding_right = 0;
    int padding_top = 0;
    int padding_bottom = 0;
};

// One grid cell. head, top_right and bottom_left start out pointing at the cell itself, so a cell
// must not be copied or moved; the rows hold cells by pointer, which keeps their addresses fixed.
struct Cell {
    std::string name;
    Format format;
    // A cell the row lacks: no name, no span, nothing placed in it.
    bool absent = false;
    // Borders shared with the neighbours: a cell's right line is the same integer as the left line
    // of the next cell, so moving it once moves it for the whole column.
    Line left, top, right, bottom;
    Control* control = nullptr;
    BasicSpot* spot = nullptr;
    // The first cell of the span this one belongs to. On a head cell, top_right and bottom_left
    // give the span's far edges.
    Cell* head = this;
    Cell* top_right = this;
    Cell* bottom_left = this;
    int column_span = 1;
    int row_span = 1;

    bool has_item() const { return control || spot; }
    math::Dimensions2<int> item_dimensions() const {
        if (control)
            return control->dimensions();
        if (spot)
            return spot->dimensions();
        return {};
    }
};

// Changes only what the node states, so a cell read after its row keeps the row's other settings.
// Each align word but "center" sets one axis: a row with "bottom" and a cell with "right" give
// bottom right. Unknown words change nothing.
void read_format(const xml::Node& node, Format& format) {
    if (const xml::Attribute* align = node.attribute("align")) {
        const std::wstring_view value = align->value();
        if (value == L"left")
            format.horizontal = 0;
        else if (value == L"top")
            format.vertical = 0;
        else if (value == L"right")
            format.horizontal = 2;
        else if (value == L"bottom")
            format.vertical = 2;
        else if (value == L"hcenter")
            format.horizontal = 1;
        else if (value == L"vcenter")
            format.vertical = 1;
        else if (value == L"center")
            format.horizontal = format.vertical = 1;
    }
    const std::pair<const char*, int Format::*> paddings[] = {{"padding_left", &Format::padding_left},
                                                              {"padding_right", &Format::padding_right},
                                                              {"padding_top", &Format::padding_top},
                                                              {"padding_bottom", &Format::padding_bottom}};
    for (const auto& [name, field] : paddings)
        if (const xml::Attribute* attribute = node.attribute(name))
            format.*field = attribute->int_value();
    // Read last, so on the same node it overrides the four single paddings.
    if (const xml::Attribute* all = node.attribute("padding"))
        format.padding_left = format.padding_right = format.padding_top = format.padding_bottom = all->int_value();
}

// Two integers separated by exactly one character ("10 20", "10,20"); anything else is (0, 0).
math::Point2<int> read_position(const xml::Node& node) {
    const xml::Attribute* attribute = node.attribute("position");
    if (!attribute)
        return {};
    const std::string text = to_narrow_string(attribute->value());
    const char* const end = text.data() + text.size();
    int x = 0;
    int y = 0;
    const auto first = std::from_chars(text.data(), end, x);
    // A lone number ends here, which also keeps the step over the separator inside the text.
    if (first.ec != std::errc() || first.ptr == end)
        return {};
    // from_chars skips no blanks, so "10, 20" fails on the space after the comma and gives (0, 0).
    const auto second = std::from_chars(first.ptr + 1, end, y);
    if (second.ec != std::errc() || second.ptr != end)
        return {};
    return {x, y};
}

} // namespace

struct LayoutTable::Impl {
    void build(const xml::Node& table);
    void join_spans();
    void widen_spans();
    void place_items();
    Cell* find(const std::string& name) const {
        const auto it = by_name.find(name);
        return it == by_name.end() ? nullptr : it->second;
    }
    // The name's head cell emptied for a new item, or null.
    Cell* take(const std::string& name) {
        Cell* cell = find(name);
        if (!cell)
            return nullptr;
        // A cell holds either a control or a spot, so both are cleared before the caller sets one.
        cell->control = nullptr;
        cell->spot = nullptr;
        // Makes the destructor lay out again if nobody calls layout after this change.
        laid_out = false;
        return cell;
    }

    std::vector<std::vector<std::shared_ptr<Cell>>> rows;
    std::map<std::string, Cell*> by_name;
    math::Point2<int> position;
    math::Dimensions2<int> extent;
    bool laid_out = false;
};

// Every row keeps the first row's count of cells: cells beyond it are never
// laid out, and cells a shorter row lacks count as absent.
void LayoutTable::Impl::build(const xml::Node& table) {
    position = read_position(table);
    size_t columns = 0;
    for (const xml::NodePtr& row_node : table.children) {
        Format row_format;
        read_format(*row_node, row_format);
        if (rows.empty())
            columns = row_node->children.size();
        std::vector<std::shared_ptr<Cell>> row;
        for (size_t j = 0; j < columns; ++j) {
            auto cell = std::make_shared<Cell>();
            if (j < row_node->children.size()) {
                const xml::Node& cell_node = *row_node->children[j];
                cell->format = row_format;
                read_format(cell_node, cell->format);
                if (const xml::Attribute* name = cell_node.attribute("cn"))
                    cell->name = to_narrow_string(name->value());
            } else {
                cell->absent = true;
            }
            row.push_back(std::move(cell));
        }
        rows.push_back(std::move(row));
    }
    // With no columns there is no first cell to take lines from, so the table is left empty and
    // layout does nothing.
    if (columns == 0) {
        rows.clear();
        return;
    }
    // Each cell borrows the lines its upper and left neighbours already have and creates only the
    // missing ones, which is why the order is row by row, left to right. Two rows of three columns
    // end up with four vertical and three horizontal lines. All of them start at the table's
    // position, so every cell is empty until layout.
    for (size_t i = 0; i < rows.size(); ++i) {
        for (size_t j = 0; j < columns; ++j) {
            Cell& cell = *rows[i][j];
            Cell* upper = i ? rows[i - 1][j].get() : nullptr;
            Cell* left = j ? rows[i][j - 1].get() : nullptr;
            cell.left = left ? left->right : (upper ? upper->left : std::make_shared<int>(position.x()));
            cell.right = upper ? upper->right : std::make_shared<int>(position.x());
            cell.top = upper ? upper->bottom : (left ? left->top : std::make_shared<int>(position.y()));
            cell.bottom = left ? left->bottom : std::make_shared<int>(position.y());
        }
    }
    join_spans();
}

// Finds the rectangle of each name. The first cell with the name becomes head; its run to the
// right and its run downwards give the spans. For the rows "a a b" and "a a c", the top-left cell
// heads a span of two by two, with the second cell of row one as top_right and the first of row
// two as bottom_left.
void LayoutTable::Impl::join_spans() {
    const size_t height = rows.size();
    const size_t width = rows.front().size();
    for (size_t i = 0; i < height; ++i) {
        for (size_t j = 0; j < width; ++j) {
            Cell& head = *rows[i][j];
            // A name already registered is either inside its span or a repeat elsewhere. Such a
            // repeat stays a single cell and cannot be reached by name.
            if (head.absent || by_name.count(head.name))
                continue;
            auto same = [&head](const Cell& other) { return !other.absent && other.name == head.name; };
            size_t column_span = 1;
            while (j + column_span < width && same(*rows[i][j + column_span]))
                ++column_span;
            size_t row_span = 1;
            while (i + row_span < height && same(*rows[i + row_span][j]))
                ++row_span;
            // The whole rectangle is claimed from the two runs alone; the names of its inner cells
            // are not compared.
            for (size_t y = i; y < i + row_span; ++y) {
                for (size_t x = j; x < j + column_span; ++x) {
                    Cell& member = *rows[y][x];
                    member.head = &head;
                    member.column_span = int(column_span);
                    member.row_span = int(row_span);
                }
            }
            head.top_right = rows[i][j + column_span - 1].get();
            head.bottom_left = rows[i + row_span - 1][j].get();
            by_name[head.name] = &head;
        }
    }
}

// An item wider than its span's columns widens each of them by an equal
// step (the right-most line moving by the whole excess); the same downwards.
void LayoutTable::Impl::widen_spans() {
    for (size_t i = 0; i < rows.size(); ++i) {
        auto& row = rows[i];
        for (size_t j = 0; j < row.size(); ++j) {
            // Every cell of a span looks at the head's item. Once the first has widened the span,
            // the others normally find enough room and change nothing.
            const Cell& head = *row[j]->head;
            const math::Dimensions2<int> item = head.item_dimensions();
            const int available_width = *head.top_right->right - *head.left;
            if (available_width < item.width()) {
                // Rounded up so that the item surely fits: 75 wide in 50 available over two
                // columns gives a step of 13, moving the lines by 13 and 26.
                const double step = std::ceil(double(item.width() - available_width) / head.column_span);
                // The k-th line moves by k steps because its column's left line has already moved
                // by k - 1.
                for (int k = 1; k <= head.column_span && j + size_t(k) - 1 < row.size(); ++k)
                    *row[j + size_t(k) - 1]->right += int(step * k);
            }
            const int available_height = *head.bottom_left->bottom - *head.top;
            if (available_height < item.height()) {
                const double step = std::ceil(double(item.height() - available_height) / head.row_span);
                for (int k = 1; k <= head.row_span && i + size_t(k) - 1 < rows.size(); ++k)
                    *rows[i + size_t(k) - 1][j]->bottom += int(step * k);
            }
        }
    }
}

// Needs the final lines, so it runs after widen_spans. Only head cells ever hold an item, because
// by_name leads to nothing else.
void LayoutTable::Impl::place_items() {
    for (const auto& row : rows) {
        for (const auto& pointer : row) {
            const Cell& cell = *pointer;
            if (!cell.has_item())
                continue;
            const Format& f = cell.format;
            const int inner_left = *cell.left + f.padding_left;
            const int inner_right = *cell.top_right->right - f.padding_right;
            const int inner_top = *cell.top + f.padding_top;
            const int inner_bottom = *cell.bottom_left->bottom - f.padding_bottom;
            // The extent runs from the coordinate origin, not from the table's position: an inner
            // right edge at 110 gives a width of 111 wherever the table starts. Cells without an
            // item do not count.
            extent = {std::max(extent.width(), inner_right + 1), std::max(extent.height(), inner_bottom + 1)};
            const math::Dimensions2<int> item = cell.item_dimensions();
            auto place = [](int alignment, int low, int high, int size) {
                if (alignment == 2)
                    return high - size;
                // Both halves are integer divisions: from 10 to 110 with a size of 31 the item
                // starts at 50 + 10 - 15 = 45.
                if (alignment == 1)
                    return (high - low) / 2 + low - size / 2;
                return low;
            };
            const math::Point2<int> at(place(f.horizontal, inner_left, inner_right, item.width()),
                                       place(f.vertical, inner_top, inner_bottom, item.height()));
            if (cell.control)
                cell.control->set_position(at);
            else
                cell.spot->set_position(at);
        }
    }
}

LayoutTable::LayoutTable(const std::string& file_name, const std::string& node_path)
    : impl_(std::make_unique<Impl>()) {
    // If the node is not found the table stays empty, and placing items or laying out does
    // nothing.
    if (const xml::NodePtr table = xml::find_node(layout_document(file_name), node_path))
        impl_->build(*table);
}

// Lets a caller place items and simply drop the table. A layout already made is not repeated
// unless an item was placed after it, so a later change of an item's size goes unnoticed here.
LayoutTable::~LayoutTable() {
    if (!impl_->laid_out)
        layout();
}

void LayoutTable::place_control(Control& control, const std::string& cell_name) {
    if (Cell* cell = impl_->take(cell_name))
        cell->control = &control;
}

void LayoutTable::place_spot(BasicSpot& spot, const std::string& cell_name) {
    if (Cell* cell = impl_->take(cell_name))
        cell->spot = &spot;
}

// Can be called again after items change size: each line is computed afresh from the one before
// it, starting at the table's position, and earlier widening is lost.
void LayoutTable::layout() {
    Impl& s = *impl_;
    if (s.rows.empty())
        return;
    s.laid_out = true;
    s.extent = {};
    // Rows go from top to bottom because a row's top is the bottom line of the row above. From y
    // 20, heights of 30 and 40 put the lines at 50 and 90. Heads spanning several rows are left
    // out, since their height would all fall on the first row; widen_spans spreads it instead.
    for (const auto& row : s.rows) {
        int height = 0;
        for (const auto& cell : row)
            if (!(cell->head == cell.get() && cell->row_span > 1))
                height = std::max(height, cell->item_dimensions().height() + cell->format.padding_top +
                                              cell->format.padding_bottom);
        *row.front()->bottom = *row.front()->top + height;
    }
    // The same for columns from left to right, leaving out heads that span several columns. A head
    // that spans only rows still counts towards its column's width.
    for (size_t j = 0; j < s.rows.front().size(); ++j) {
        int width = 0;
        for (const auto& row : s.rows) {
            const Cell& cell = *row[j];
            if (!(cell.head == &cell && cell.column_span > 1))
                width = std::max(width, cell.item_dimensions().width() + cell.format.padding_left +
                                            cell.format.padding_right);
        }
        *s.rows.front()[j]->right = *s.rows.front()[j]->left + width;
    }
    // Spanning items are compared with the sizes the single cells have just set, so this must
    // follow both loops and precede the placing.
    s.widen_spans();
    s.place_items();
}

const math::Dimensions2<int>& LayoutTable::bounds() const { return impl_->extent; }
const math::Point2<int>& LayoutTable::position() const { return impl_->position; }

CellLines LayoutTable::cell_rect(const std::string& cell_name) const {
    const Cell* cell = impl_->find(cell_name);
    if (!cell)
        return {};
    // The far edges come from the span's corner cells, so a name that spans gives its whole
    // rectangle. Before the first layout all lines coincide and the rectangle has no size.
    return {*cell->left, *cell->top, *cell->top_right->right, *cell->bottom_left->bottom};
}

void LayoutTable::draw_cells(Kavo::Graphics& g) const {
    for (const auto& [name, cell] : impl_->by_name) {
        const CellLines lines = cell_rect(name);
        g.DrawRect(lines.left, lines.top, lines.right - lines.left, lines.bottom - lines.top);
    }
}

// Each file is read once and kept until the program ends, so later changes to it are not seen.
// Entries are never removed, so the returned reference stays valid.
const xml::XmlNodeReader& layout_document(const std::string& file_name) {
    static std::map<std::string, std::unique_ptr<xml::XmlNodeReader>> documents;
    std::unique_ptr<xml::XmlNodeReader>& document = documents[file_name];
    // If reading throws, the entry stays null and the next call tries again.
    if (!document)
        document = std::make_unique<xml::XmlNodeReader>(file_name);
    return *document;
}

} // namespace tarvo::vexlo
