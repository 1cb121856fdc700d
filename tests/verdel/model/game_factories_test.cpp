/*
 * Takes each factory of the game's table through the ways an object comes into being: created by
 * the factory, read back from a stream, and copied into storage the factory allocates. Two objects
 * count as equal when their dynamic types and their records, the bytes written for them, agree.
 * Classes that change on reading or refuse to be copied are picked out by type and held to a
 * different rule. The names and order of the table are checked against a written-out list.
 */
#include "verdel/model/game_factories.h"

#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "tarvo/abstract_factory.h"
#include "tarvo/factory_exc.h"
#include "tarvo/io/ptr_io.h"
#include "tarvo/stream_bytes.h"
#include "verdel/farm/vegetation.h"
#include "verdel/model/controller.h"
#include "verdel/progress/medal.h"
#include "verdel/support/farm_items_fixture.h"

using namespace tarvo::verdel;
using tarvo::AbstractFactory;
using tarvo::io::Object;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

using GameFactories = FarmItemsFixture; // plants and items read their data while being made

std::shared_ptr<Object> made_by(const AbstractFactory& factory) {
    // The cast to Object checks nothing at run time; it relies on the factory making objects of
    // that base, which the table test asks of every entry. The const_cast is there because the
    // table hands out const factories while create_obj needs a mutable one.
    return std::shared_ptr<Object>(static_cast<Object*>(const_cast<AbstractFactory&>(factory).create_obj()));
}

std::string record_of(const std::shared_ptr<Object>& object) {
    MemoryOut out;
    tarvo::io::write_shared(out.stream, object);
    // Without this check a failed write could pass as a short record and still compare equal to
    // another one cut short the same way.
    EXPECT_TRUE(out.stream.good());
    return out.bytes();
}

// A copy made by the factory in its own storage, destroyed by the factory.
std::shared_ptr<Object> copied_by(const AbstractFactory& factory, const Object& source) {
    auto& maker = const_cast<AbstractFactory&>(factory);
    void* memory = maker.allocate();
    // When uninitialized_copy throws there is no object to destroy, so only the raw memory is
    // given back, and the exception goes on to the caller, where a test may expect it.
    try {
        auto* copy = static_cast<Object*>(maker.uninitialized_copy(memory, &source));
        // The deleter holds the factory by reference, so the factory must outlive the copy.
        return std::shared_ptr<Object>(copy, [&maker](Object* object) { maker.delete_obj(object); });
    } catch (...) {
        ::operator delete(memory);
        throw;
    }
}

// Asks for the base class, so a further controller added to the table is treated the same way: its
// first record is not compared after reading, and its copy must be refused.
bool is_drop_controller(const Object& object) { return dynamic_cast<const Controller*>(&object) != nullptr; }

} // namespace

TEST(GameFactoryTable, RegistersEveryNameInOrder) {
    // Compared as a whole sequence, so adding, removing or moving a factory in the table needs the
    // same change here.
    const std::vector<std::string> expected = {
        "class tarvo::verdel::Vegetation",
        "class tarvo::verdel::Product",
        "class tarvo::verdel::Weapon",
        "class tarvo::verdel::Water",
        "class tarvo::verdel::WellItem",
        "class tarvo::verdel::UpgradeFarmItem",
        "class tarvo::verdel::WaterStorageItem",
        "class tarvo::verdel::ProductStorageItem",
        "class tarvo::verdel::QuestItem",
        "class tarvo::verdel::DroppedItem",
        "class tarvo::verdel::OwlItem",
        "class tarvo::verdel::AltarItem",
        "class tarvo::verdel::NeptunItem",
        "class tarvo::verdel::HornItem",
        "class tarvo::verdel::ClockItem",
        "class tarvo::verdel::DropProductController",
        "class tarvo::verdel::DropBugItemController",
        "class tarvo::verdel::DropBugPrizeController",
        "class tarvo::verdel::ProductBouquetItem",
        "class tarvo::verdel::GameHolder",
        "class tarvo::verdel::FastReactionMedal",
        "class tarvo::verdel::DontHitVegetationMedal",
        "class tarvo::verdel::DontDieVegetationMedal",
        "class tarvo::verdel::BugKillMedal",
        "class tarvo::verdel::TargetClicksMedal",
        "class tarvo::verdel::GameCompleteMedal",
        "class tarvo::verdel::GameWinMedal",
        "class tarvo::verdel::BouqetMedal",
        "class tarvo::verdel::TradeMedal",
        "class tarvo::verdel::GatherProductMedal",
        "class tarvo::verdel::DragonMedal",
    };
    std::vector<std::string> names;
    for (const AbstractFactory* factory : game_factories()) {
        names.push_back(factory->name());
        EXPECT_EQ(AbstractFactory::find(factory->name()), factory) << factory->name() << " is the registered one";
        EXPECT_TRUE(factory->makes_objects()) << factory->name();
    }
    EXPECT_EQ(names, expected);
}

// A plant reloads its kind's data and a controller without a path is
// finished once read, so theirs is the record of the object read.
TEST_F(GameFactories, EveryClassComesBackThroughItsFactory) {
    const auto read_back = [](const std::string& record) {
        MemoryIn in(record);
        std::shared_ptr<Object> read;
        tarvo::io::read_shared(in.stream, read);
        EXPECT_TRUE(in.stream.good());
        // The reader must use up the record exactly; bytes left over would mean that reading and
        // writing disagree about the layout.
        EXPECT_EQ(in.stream.remaining(), 0);
        return read;
    };
    for (const AbstractFactory* factory : game_factories()) {
        SCOPED_TRACE(factory->name());
        const std::shared_ptr<Object> made = made_by(*factory);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->type_name(), factory->name()) << "the stream names the class as it is registered";
        const std::string record = record_of(made);

        const std::shared_ptr<Object> read = read_back(record);
        ASSERT_NE(read, nullptr);
        const Object& read_object = *read;
        const Object& made_object = *made;
        // Applied to references of a polymorphic class, typeid gives the type of the object
        // itself; a pointer would only give the declared type.
        EXPECT_EQ(typeid(read_object), typeid(made_object));
        const bool rebuilt_when_read = dynamic_cast<const Vegetation*>(made.get()) || is_drop_controller(*made);
        if (!rebuilt_when_read) {
            EXPECT_EQ(record_of(read), record);
        }
        // The second round covers the rebuilt classes too. Their first record may differ from the
        // one written after reading, but from then on it has to stay the same, so the records of
        // the first and second object read must match for every class.
        const std::shared_ptr<Object> read_again = read_back(record_of(read));
        ASSERT_NE(read_again, nullptr);
        const Object& read_again_object = *read_again;
        EXPECT_EQ(typeid(read_again_object), typeid(made_object));
        EXPECT_EQ(record_of(read_again), record_of(read));
    }
}

// The drop controllers own their followers, so their factories decline a copy;
// every other copy has its source's record.
TEST_F(GameFactories, CopiesKeepTheRecord) {
    for (const AbstractFactory* factory : game_factories()) {
        SCOPED_TRACE(factory->name());
        const std::shared_ptr<Object> source = made_by(*factory);
        if (is_drop_controller(*source)) {
            // The refusal comes out of uninitialized_copy, and copied_by frees the storage before
            // passing it on. There is then no copy to compare, hence the continue.
            EXPECT_THROW(copied_by(*factory, *source), tarvo::FactoryExc);
            continue;
        }
        const std::shared_ptr<Object> copy = copied_by(*factory, *source);
        const Object& copy_object = *copy;
        const Object& source_object = *source;
        EXPECT_EQ(typeid(copy_object), typeid(source_object));
        EXPECT_EQ(record_of(copy), record_of(source));
    }
}

TEST(GameFactoryTable, AMedalCopyOwnsItsName) {
    const AbstractFactory* factory = AbstractFactory::find(GatherProductMedal::class_name);
    ASSERT_NE(factory, nullptr);
    GatherProductMedal source;
    // The source is changed first, so that the level of 1 and the counter of 1 expected below must
    // have been copied from it.
    source.gain_level();
    source.increment_counter();
    const std::shared_ptr<Object> copy = copied_by(*factory, source);
    const auto& medal = dynamic_cast<const GatherProductMedal&>(*copy);
    EXPECT_EQ(medal.name(), source.name());
    // Equal text at different addresses: with a shared buffer, the copy's name would depend on the
    // lifetime of the source.
    EXPECT_NE(static_cast<const void*>(medal.name().data()), static_cast<const void*>(source.name().data()));
    EXPECT_EQ(medal.level(), 1);
    EXPECT_TRUE(medal.is_new());
    EXPECT_EQ(medal.counter(), 1);
}
