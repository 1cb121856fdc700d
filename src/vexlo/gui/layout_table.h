#pragma once
// A grid of cells read from a node of an XML file (rows of cells with an
// alignment and paddings; neighbours of one name join into a span) that
// places controls and spots: rows and columns grow to their largest item
// and paddings, items wider or higher than their span widen it, and every
// item is aligned inside its cell. Placed items are not owned and must
// outlive the table's last layout. Main thread only.
#include <memory>
#include <string>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"

namespace Kavo {
class Graphics;
}

namespace tarvo::vexlo {

class BasicSpot;
class Control;
namespace xml {
class XmlNodeReader;
}

// The four grid lines around a cell's span.
struct CellLines {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class LayoutTable {
public:
    // A file that cannot be read or a node that is not found give no rows.
    LayoutTable(const std::string& file_name, const std::string& node_path);
    // Lays out first unless a layout ran since the last placement.
    ~LayoutTable();
    LayoutTable(const LayoutTable&) = delete;
    LayoutTable& operator=(const LayoutTable&) = delete;

    // In the cell heading the name's span, in place of what it held; an
    // unknown name changes nothing.
    void place_control(Control& control, const std::string& cell_name);
    void place_spot(BasicSpot& spot, const std::string& cell_name);
    void layout();

    // One past the inner right and bottom edges of the placed items, as of
    // the last layout.
    const math::Dimensions2<int>& bounds() const;
    const math::Point2<int>& position() const;
    // All zeros for a name no cell has.
    CellLines cell_rect(const std::string& cell_name) const;
    // Outlines every named cell (a debugging aid).
    void draw_cells(Kavo::Graphics& g) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The document of a file, read the first time it is asked for and kept
// until the process ends.
const xml::XmlNodeReader& layout_document(const std::string& file_name);

} // namespace tarvo::vexlo
