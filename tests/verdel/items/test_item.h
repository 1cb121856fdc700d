/*
 * Gives inventory tests an item with known answers: name, key and slot come from the constructor,
 * the prices are fixed, and the calls it gets from a game are kept in order for checking.
 */
#pragma once
// An inventory item of the tests: a name, a type key and an optional
// exclusive slot; it records the owners it was added to and its day calls.
#include <optional>
#include <string>
#include <vector>

#include "tarvo/factory.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "verdel/items/inventory_item.h"

class TestItem : public tarvo::verdel::InventoryItem {
public:
    static constexpr const char* class_name = "class tarvo::test::TestItem";

    TestItem() = default;
    TestItem(std::string name, std::string key, std::optional<std::string> slot = std::nullopt)
        : name_(std::move(name)), key_(std::move(key)), slot_(std::move(slot)) {}

    // The base record, then name and key.
    void write(tarvo::io::OStream& out) const override {
        // read() must take the fields in this same order. The slot is not written, so it does not
        // survive a round trip.
        InventoryItem::write(out);
        out.write_string(name_);
        out.write_string(key_);
    }
    void read(tarvo::io::IStream& in) override {
        InventoryItem::read(in);
        in.read_string(name_);
        in.read_string(key_);
    }
    const char* type_name() const override { return class_name; }
    int buy_price() const override { return 10; }
    int sell_price() const override { return 5; }
    std::string name() const override { return name_; }
    std::string type_key() const override { return key_; }
    std::shared_ptr<tarvo::vexlo::BasicSpot> create_shop_picture() const override { return nullptr; }
    // Built from the three values alone, so a clone starts with empty call records.
    std::shared_ptr<InventoryItem> clone() const override { return std::make_shared<TestItem>(name_, key_, slot_); }
    void on_added(tarvo::verdel::Game& owner) override { added_to.push_back(&owner); }
    void on_day_end(tarvo::verdel::Game& owner) override { day_ends.push_back(&owner); }
    std::optional<std::string> exclusive_slot() const override { return slot_; }

    void rename(std::string name) { name_ = std::move(name); }

    // One element per call, so being added twice to the same game shows up twice; the games are
    // not owned.
    std::vector<tarvo::verdel::Game*> added_to;
    std::vector<tarvo::verdel::Game*> day_ends;

private:
    std::string name_;
    std::string key_;
    std::optional<std::string> slot_;
};

// Inline, so the program holds one factory however many sources include the header.
inline const tarvo::Factory<TestItem> test_item_factory;
