// Reads arbitrary bytes as a farm's way map, under the default mask or with
// failures let through (the first byte picks). A map that reads back must
// bear every operation of the field: marks taken away by their ids, new
// rectangles and marks, path and free-cell searches; then it is written.
#include <cstddef>
#include <cstdint>
#include <list>
#include <sstream>
#include <string>

#include "tarvo/exception.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "verdel/farm/way_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::stringbuf in_buffer(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), std::ios_base::in);
    tarvo::io::IStream in(&in_buffer);
    if (data[0] & 1)
        in.set_exceptions(0);
    tarvo::verdel::WayMap map;
    try {
        tarvo::verdel::read_way_map(in, map);
    } catch (const tarvo::Exception&) {}

    using Cell = tarvo::verdel::WayMap::NodeIndex;
    const Cell far{map.columns() - 1, map.rows() - 1};
    std::list<Cell> path;
    tarvo::verdel::find_path(path, map, {0, 0}, far);
    Cell free_cell;
    tarvo::verdel::find_nearest_free_cell(map, far, 3, free_cell);
    map.is_area_free(1, 1, 25);
    const int32_t mark = map.add_mark(map.cell_position(far.column, far.row), 50);
    map.add_rect({-10, -10}, {60, 40});
    // The first ids and the newest: the next id read may be anything.
    for (int32_t id = -1; id < 64; ++id)
        map.remove_mark(id);
    map.remove_mark(mark);

    std::stringbuf out_buffer(std::ios_base::out);
    tarvo::io::OStream out(&out_buffer);
    tarvo::verdel::write_way_map(out, map);
    return 0;
}
