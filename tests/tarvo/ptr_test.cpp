/*
 * Checks Ptr, a counting smart pointer whose owners share one PtrRefs block holding a use count
 * and a weak count. The tests make Tracked objects that add one to a caller's int when destroyed,
 * then compare that int and both counts after resets, adoptions, copies and moves. ProbeRefs
 * stands in for the default block where the order of disposal and self-deletion matters. The ints
 * and the log string are declared before the pointers, because the last owner still writes to them
 * as it goes.
 */
#include "tarvo/ptr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tarvo::Ptr;
using tarvo::PtrRefs;

// Counts its own destruction.
struct Tracked {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() { ++*deaths; }
    int* deaths;
};

// A block as a stream's factory makes it (counts 0, 0), recording the order of
// disposal and self-deletion.
class ProbeRefs : public PtrRefs {
public:
    // Starting at 0 lets the first adopt bring the counts to 1 and 1; a higher start would keep
    // them from reaching zero with the last owner.
    ProbeRefs(Tracked* object, std::string* log) : PtrRefs(0, 0), object_(object), log_(log) {}
    void dispose() override {
        *log_ += "dispose;";
        delete object_;
        object_ = nullptr;
    }
    void destroy() override {
        *log_ += "destroy;";
        delete this;
    }

private:
    Tracked* object_;
    std::string* log_;
};

void expect_counts(const PtrRefs* refs, int use, int weak) {
    // A fatal assertion leaves only this helper: a null block is reported without being
    // dereferenced, and the calling test goes on.
    ASSERT_NE(refs, nullptr);
    EXPECT_EQ(refs->use_count, use);
    EXPECT_EQ(refs->weak_count, weak);
}

TEST(Ptr, CopiesShareOneBlockAndTheLastOwnerDeletes) {
    int deaths = 0;
    Ptr<Tracked> a;
    a.reset(new Tracked(&deaths));
    expect_counts(a.refs(), 1, 1);
    {
        Ptr<Tracked> b(a);
        EXPECT_EQ(b.refs(), a.refs());
        EXPECT_TRUE(b.points_to(a.get()));
        expect_counts(a.refs(), 2, 2);
        Ptr<Tracked> c;
        c = b;
        expect_counts(a.refs(), 3, 3);
        Ptr<Tracked>& same = c;
        // Self-assignment through a reference: the counts must stay at 3.
        c = same;
        expect_counts(a.refs(), 3, 3);
    }
    expect_counts(a.refs(), 1, 1);
    EXPECT_EQ(deaths, 0);
    a.reset();
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(pointer_is_null(a));
    EXPECT_EQ(a.refs(), nullptr);
}

TEST(Ptr, AdoptedBlockCountsEachOwnerAndDisposesBeforeItGoes) {
    std::string log;
    int deaths = 0;
    auto* object = new Tracked(&deaths);
    auto* block = new ProbeRefs(object, &log);
    Ptr<Tracked> a, b;
    a.adopt(object, block);
    expect_counts(block, 1, 1);
    b.adopt(object, block);
    expect_counts(block, 2, 2);
    EXPECT_EQ(block->release(), 1); // as if a third owner let go
    // Puts back the use taken by release() (2 to 1 to 2), so that a.reset() leaves b as an owner
    // and only b.reset() disposes.
    block->add_ref();
    a.reset();
    EXPECT_EQ(log, "");
    b.reset();
    EXPECT_EQ(log, "dispose;destroy;");
    EXPECT_EQ(deaths, 1);
}

TEST(Ptr, HoldingTheSameObjectAgainChangesNothing) {
    std::string log;
    int deaths = 0;
    Ptr<Tracked> p;
    auto* object = new Tracked(&deaths);
    p.reset(object);
    PtrRefs* own = p.refs();
    p.reset(object);
    EXPECT_EQ(p.refs(), own);
    expect_counts(own, 1, 1);

    // Whatever block comes with it.
    int other_deaths = 0;
    auto* other_object = new Tracked(&other_deaths);
    auto* other_block = new ProbeRefs(other_object, &log);
    Ptr<Tracked> keeper;
    // The keeper holds the other block at 1, so a count of 2 would show that p had wrongly joined
    // it.
    keeper.adopt(other_object, other_block);
    p.adopt(object, other_block);
    EXPECT_EQ(p.refs(), own);
    expect_counts(own, 1, 1);
    expect_counts(other_block, 1, 1);
    EXPECT_EQ(deaths, 0);
}

TEST(Ptr, NullPointerHasNoBlock) {
    std::string log;
    int deaths = 0;
    Ptr<Tracked> p;
    EXPECT_TRUE(pointer_is_null(p));
    EXPECT_EQ(p.refs(), nullptr);
    p.reset();
    p.reset(nullptr);
    EXPECT_EQ(p.refs(), nullptr);

    // Adopting null lets go of what was held and ignores the block.
    auto* object = new Tracked(&deaths);
    auto* block = new ProbeRefs(object, &log);
    Ptr<Tracked> keeper;
    keeper.adopt(object, block);
    p.reset(new Tracked(&deaths));
    p.adopt(static_cast<Tracked*>(nullptr), block);
    EXPECT_TRUE(pointer_is_null(p));
    // Both objects count into the same int; the one death is p's former object.
    EXPECT_EQ(deaths, 1);
    expect_counts(block, 1, 1);

    // Adopting without a block makes a fresh one.
    p.adopt(new Tracked(&deaths), nullptr);
    expect_counts(p.refs(), 1, 1);
}

struct Base {
    int* deaths;
    // Deleting a Derived through a plain Base pointer would be undefined, so the block has to
    // remember the type the object was handed over as.
    ~Base() { ++*deaths; } // not virtual on purpose
};
struct Derived : Base {
    int* derived_deaths;
    ~Derived() { ++*derived_deaths; }
};

TEST(Ptr, ConvertedCopySharesTheBlockAndDeletesAsMade) {
    int base_deaths = 0, derived_deaths = 0;
    Ptr<Derived> d;
    d.reset(new Derived{{&base_deaths}, &derived_deaths});
    Ptr<Base> b(d);
    EXPECT_EQ(b.refs(), d.refs());
    expect_counts(d.refs(), 2, 2);
    d.reset();
    EXPECT_EQ(base_deaths, 0);

    // A Ptr<Base> that is handed a Derived deletes it as a Derived.
    b.reset(new Derived{{&base_deaths}, &derived_deaths});
    // Taking the new object releases the first Derived, whose last owner was b.
    EXPECT_EQ(derived_deaths, 1);
    b.reset();
    EXPECT_EQ(derived_deaths, 2);
    EXPECT_EQ(base_deaths, 2);
}

TEST(Ptr, MoveTransfersOwnershipWithoutCounting) {
    int deaths = 0;
    Ptr<Tracked> a;
    a.reset(new Tracked(&deaths));
    Ptr<Tracked> b(std::move(a));
    EXPECT_TRUE(pointer_is_null(a));
    expect_counts(b.refs(), 1, 1);
}

} // namespace
