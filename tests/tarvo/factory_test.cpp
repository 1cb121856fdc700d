// Class factories, their process-wide registry and the allocator.
#include <gtest/gtest.h>

#include <memory>

#include "tarvo/allocator.h"
#include "tarvo/factory.h"
#include "tarvo/factory_exc.h"
#include "tarvo/io/failure.h"
#include "tarvo/io/registry1.h"
#include "tarvo/refs_io_factory.h"
#include "tarvo/stream_bytes.h"
#include "tarvo/stream_test_classes.h"

namespace {

using tarvo::AbstractFactory;
using tarvo::Factory;

// The loggable state is empty on purpose: these tests compare names and factory addresses, so
// write and read do nothing. type_name returns the same class_name constant that the lookups below
// pass to find.
struct Sample : tarvo::io::Object {
    static constexpr const char* class_name = "class tarvo::g::Sample";
    const char* type_name() const override { return class_name; }
    void write(tarvo::io::OStream&) const override {}
    void read(tarvo::io::IStream&) override {}
};

// Overrides class_name but not type_name, so a Mathy object would still report Sample's name. The
// segment math occurs twice, which lets the lookup below show that each occurrence is shortened.
struct Mathy : Sample {
    static constexpr const char* class_name = "class tarvo::math::a::math::Mathy";
};

TEST(Factory, LatestRegistrationWinsAndIsUndoneInReverse) {
    auto first = std::make_unique<Factory<Sample>>();
    EXPECT_EQ(AbstractFactory::find(Sample::class_name), first.get());
    // A second factory for the same name is registered while the first is alive. The newer one
    // hides the older until it is destroyed, and the last lookup gives null once both are gone.
    auto second = std::make_unique<Factory<Sample>>();
    EXPECT_EQ(AbstractFactory::find(Sample::class_name), second.get());
    second.reset();
    EXPECT_EQ(AbstractFactory::find(Sample::class_name), first.get());
    first.reset();
    EXPECT_EQ(AbstractFactory::find(Sample::class_name), nullptr);
}

TEST(Factory, LongNamespaceNamesFindAbbreviatedRegistrations) {
    const Factory<Sample> sample;
    const Factory<Mathy> mathy;
    // The long name is shortened before it is matched: graphics:: becomes g::, which is the name
    // Sample carries.
    EXPECT_EQ(AbstractFactory::find("class tarvo::graphics::Sample"), &sample);
    EXPECT_EQ(AbstractFactory::find("class tarvo::mathematics::a::mathematics::Mathy"), &mathy);
    // Here graphics is not followed by ::, so it is no whole namespace segment and is not
    // shortened.
    EXPECT_EQ(AbstractFactory::find("class tarvo::graphicsSample"), nullptr);

    std::string name = "windows::scene_graph::direct3d::x";
    EXPECT_TRUE(AbstractFactory::abbreviate(name));
    EXPECT_EQ(name, "win::sg::d3d::x");
    // The result tells whether the name changed. The first call already shortened the three
    // segments, so a second call finds nothing to do and returns false.
    EXPECT_FALSE(AbstractFactory::abbreviate(name));
    // The short form does not find a long registration.
    EXPECT_EQ(AbstractFactory::find("class tarvo::g::Node"), nullptr);
}

TEST(Factory, MakesAndDisposesObjects) {
    Factory<tarvo::test::Node> factory;
    auto* object = static_cast<tarvo::io::Object*>(factory.create_obj());
    ASSERT_NE(dynamic_cast<tarvo::test::Node*>(object), nullptr);
    factory.delete_obj(object);
    factory.delete_obj(nullptr);
    EXPECT_TRUE(factory.makes_objects());
    // An object factory reports -1 as its value size, in contrast to the 4 given by the counter
    // block factory in the next test.
    EXPECT_EQ(factory.value_size(), -1);
    EXPECT_EQ(factory.uninitialized_copy(nullptr, object), nullptr);
}

// Covers a factory whose product is a block of counters tied to an existing node. The node lives
// on the stack, so disposing of the counters must not delete it.
TEST(Factory, CounterBlockFactoryRefusesCopies) {
    tarvo::test::Node node;
    tarvo::RefsIoFactory<tarvo::test::Node> factory(&node);
    EXPECT_EQ(factory.value_size(), 4);
    try {
        // Reaching the next line means nothing was thrown, and FAIL then ends the test.
        factory.uninitialized_copy(nullptr, nullptr);
        FAIL();
    } catch (const tarvo::FactoryExc& e) {
        // The reason is wrapped in the exception's fixed "Factory<...> not found" form, so the odd
        // wording is part of the expected text.
        EXPECT_STREQ(e.what(),
                     "Factory<t::Factory::uninitialized_copy(): The factory does not support this method.> not found");
        EXPECT_STREQ(e.type_name(), "class tarvo::FactoryExc");
    }
    void* counters = factory.create_obj();
    ASSERT_NE(counters, nullptr);
    // The block starts with no users counted, and the pointer from create_obj is the one
    // stream_refs_of expects.
    EXPECT_EQ(tarvo::stream_refs_of(counters)->use_count, 0);
    factory.delete_obj(counters); // frees the block, leaves the node alone
}

// Both registries refuse an object with an empty type name, but with different exceptions: the
// default one raises tarvo::Exception, Registry1 raises io::Failure.
TEST(Factory, EmptyNamesCannotBeWritten) {
    tarvo::test::Node node;
    struct Unnamed : tarvo::test::Node {
        const char* type_name() const override { return ""; }
    } unnamed;
    tarvo::test::MemoryOut current;
    EXPECT_THROW(current.stream.write_object_ref(&unnamed), tarvo::Exception);
    tarvo::io::Registry1 legacy;
    tarvo::test::MemoryOut old;
    // The registry has to be replaced before the first write, since the write is what consults it.
    old.stream.set_registry(&legacy);
    EXPECT_THROW(old.stream.write_object_ref(&unnamed), tarvo::io::Failure);
}

TEST(Allocator, NestsAndFailsLoudly) {
    tarvo::Allocator& base = tarvo::Allocator::current();
    // Constructing an Allocator makes it the current one and destroying it brings back the
    // previous one, so the inner scope below decides how long allocations fail.
    struct Failing : tarvo::Allocator {
        void* allocate(size_t) override { return nullptr; }
    };
    {
        Failing failing;
        EXPECT_EQ(&tarvo::Allocator::current(), &failing);
        try {
            // The null from Failing::allocate is turned into an exception, so callers of
            // allocator_allocate get a throw and not a null pointer.
            tarvo::allocator_allocate(8);
            FAIL();
        } catch (const tarvo::Exception& e) {
            EXPECT_STREQ(e.what(), "Allocator: Memory allocation failed.");
        }
    }
    EXPECT_EQ(&tarvo::Allocator::current(), &base);
    void* memory = tarvo::allocator_allocate(16);
    EXPECT_NE(memory, nullptr);
    tarvo::allocator_deallocate(memory);
}

} // namespace
