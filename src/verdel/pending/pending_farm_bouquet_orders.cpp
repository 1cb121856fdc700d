// Plain stand-in bodies until bouquet orders are built.
#include "verdel/farm/bouquet_order.h"

namespace tarvo::verdel {

void BouquetOrder::add_item(std::shared_ptr<BouquetItem> flower) {
    flowers_.push_back(std::move(flower));
    slots_.emplace_back();
}
void BouquetOrder::arrange() {}
void write_bouquet_order(io::OStream&, const BouquetOrder&) {}
void read_bouquet_order(io::IStream&, BouquetOrder&) {}

} // namespace tarvo::verdel
