/*
 * Ties a flower of the bouquets screen to a product: the flower's pictures, radius, price and kind
 * are asked of the product, while spending, giving back and storing the place act on it. A flower
 * without a product, as the default constructor makes, answers null, 0 or false and ignores the
 * actions. The record holds the position and the product; pictures are looked up again when first
 * needed.
 */
#include "verdel/farm/bouquet_item.h"

#include "kavo/graphics/memory_image.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/io/ptr_io.h"
#include "vexlo/resources/skin.h"
#include "verdel/items/product.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t stream_version = 0;

// A file picture of the skin's cache, or none.
Kavo::Image* skin_file_picture(const std::string& file_name) {
    vexlo::Skin* skin = vexlo::skin();
    return skin ? skin->file_image(file_name).get() : nullptr;
}

} // namespace

void BouquetItem::write(io::OStream& out) const {
    out.write_int32(stream_version);
    // The point is passed by address as one scalar, so its layout in memory is part of the format.
    out.write_scalar8(&position_);
}

void BouquetItem::read(io::IStream& in) {
    int32_t version = 0;
    in.read_int32(version);
    in.read_scalar8(&position_);
}

ProductBouquetItem::ProductBouquetItem() = default;

ProductBouquetItem::ProductBouquetItem(std::shared_ptr<Product> product) : product_(std::move(product)) {
    // A product still at (0, 0) passes that on to the flower, and BouquetItems::add() takes it as
    // a flower without a place.
    if (product_)
        set_position(product_->offset());
}

ProductBouquetItem::~ProductBouquetItem() = default;

void ProductBouquetItem::write(io::OStream& out) const {
    out.write_int32(stream_version);
    // The base record brings its own version number, so two versions precede the position.
    BouquetItem::write(out);
    io::write_shared(out, product_);
}

void ProductBouquetItem::read(io::IStream& in) {
    int32_t version = 0;
    in.read_int32(version);
    BouquetItem::read(in);
    io::read_shared(in, product_);
}

Kavo::Image* ProductBouquetItem::image() {
    if (!picture_ && product_)
        picture_ = product_picture(*product_, product_->name());
    return picture_;
}

Kavo::Image* ProductBouquetItem::shadow_image() {
    if (!shadow_picture_ && product_)
        shadow_picture_ = skin_file_picture("data/products/" + product_->name() + "_shadow");
    return shadow_picture_;
}

Kavo::Image* ProductBouquetItem::bouquet_image() {
    if (!bouquet_picture_ && product_)
        bouquet_picture_ = skin_file_picture("data/bouquet_products/" + product_->name());
    return bouquet_picture_;
}

int ProductBouquetItem::radius() const { return product_ ? product_->node_radius(product_->name()) : 0; }

// Names are compared, so two separate products of one name match; a flower without a product
// matches nothing, not even itself.
bool ProductBouquetItem::is_same_kind(const BouquetItem& other) const {
    const auto* flower = dynamic_cast<const ProductBouquetItem*>(&other);
    return flower && product_ && flower->product_ && product_->name() == flower->product_->name();
}

int ProductBouquetItem::price() const { return product_ ? product_->sell_price() : 0; }

void ProductBouquetItem::spend() {
    // This just marks the product; BouquetItems::put_into_place() then has the game remove what is
    // marked.
    if (product_)
        product_->mark_spent();
}

void ProductBouquetItem::spend_if_any() { spend(); }

void ProductBouquetItem::give_back(Game& game) {
    if (product_)
        game.add_item(product_);
}

void ProductBouquetItem::store_position() {
    if (product_)
        product_->set_offset(offset());
}

} // namespace tarvo::verdel
