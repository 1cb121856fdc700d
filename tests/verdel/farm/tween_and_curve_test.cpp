// The tween's steps and the flight curve's worked values.
#include <sstream>

#include <gtest/gtest.h>

#include "tarvo/io/failure.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "verdel/farm/cubic_interpolator.h"
#include "verdel/farm/float_tween.h"
#include "verdel/farm/interpolator_manager.h"

using tarvo::verdel::FloatTween;
using tarvo::verdel::InterpolatorManager;
using Vec = tarvo::math::Vector2<float>;
using Curve = tarvo::g::CubicInterpolator<Vec>;

TEST(FloatTween, MovesInStepsAndEndsExactlyOnTarget) {
    FloatTween tween(0.75f);
    tween.start(1.0f, 0.1f);
    // A step of 0.03 is 0.3 of the duration, and 0.3 x (1 - 0.75) = 0.075 is added each time.
    const float expected[] = {0.825f, 0.9f, 0.975f};
    for (float value : expected) {
        ASSERT_TRUE(tween.update(0.03f));
        EXPECT_NEAR(tween.value(), value, 1e-5f);
    }
    // The fourth step brings the time to 0.12, past the duration of 0.1. It still returns true so
    // that a caller sees the final value, and the value is the target itself, without rounding
    // error.
    EXPECT_TRUE(tween.update(0.03f)); // the step that ends it
    EXPECT_EQ(tween.value(), 1.0f);
    EXPECT_FALSE(tween.update(0.03f));
    EXPECT_EQ(tween.value(), 1.0f);
}

TEST(FloatTween, SetDuringARunIsUndoneByTheNextUpdate) {
    FloatTween tween(0.0f);
    tween.start(1.0f, 1.0f);
    // Setting a value leaves the start and target of the run alone, so the next update works it
    // out from them again: 0 + (1 - 0) x 0.5 = 0.5.
    tween.set(5.0f);
    EXPECT_EQ(tween.value(), 5.0f);
    tween.update(0.5f);
    EXPECT_FLOAT_EQ(tween.value(), 0.5f);
}

TEST(FloatTween, IgnoresAnEmptyDurationAndAFinishWhileIdle) {
    FloatTween tween(0.25f);
    // A duration of zero or less starts no run, so there is nothing to divide by and nothing for
    // finish() to jump to; the value stays at 0.25.
    tween.start(1.0f, 0.0f);
    tween.start(1.0f, -1.0f);
    EXPECT_FALSE(tween.update(0.1f));
    tween.finish();
    EXPECT_EQ(tween.value(), 0.25f);
    tween.start(2.0f, 1.0f);
    tween.finish();
    EXPECT_EQ(tween.value(), 2.0f);
    EXPECT_FALSE(tween.update(0.1f));
}

TEST(FloatTween, RestartsFromWhereItStands) {
    FloatTween tween(0.0f);
    tween.start(1.0f, 1.0f);
    tween.update(0.5f);
    const float taken = tween.value();
    tween.finish();
    // finish() has moved the value to 1, so the earlier 0.5 is put back before the new run starts
    // from it. Halfway to 0 is then 0.25; without this line it would be 0.5.
    tween.set(taken);
    tween.start(0.0f, 1.0f);
    tween.update(0.5f);
    EXPECT_FLOAT_EQ(tween.value(), 0.25f);
}

namespace {

InterpolatorManager flight(Vec start, Vec end, float time, float arc) {
    InterpolatorManager manager;
    manager.set_start(start);
    manager.set_end(end);
    manager.set_time(time);
    manager.set_arc(arc);
    // The keys are made here from the values set above, so this has to come after the last setter.
    manager.rebuild();
    return manager;
}

} // namespace

TEST(InterpolatorManager, WorkedFlightGivesItsKeysTangentsAndPositions) {
    const InterpolatorManager manager = flight({0, 0}, {100, 0}, 1, 30);
    struct Case {
        float t;
        Vec position;
    };
    // At 0.25 the curve is halfway through its first segment: the mean of 0 and 80 is 40, and the
    // tangents add (0 - 50) / 8 = -6.25, giving x = 33.75. At 0.75 it is 90 + 50 / 8 = 96.25.
    // Times outside the flight hold the nearest end.
    const Case cases[] = {
        {-0.5f, {0, 0}},        {0, {0, 0}},   {0.25f, {33.75f, -15}}, {0.5f, {80, -30}},
        {0.75f, {96.25f, -15}}, {1, {100, 0}}, {2, {100, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager.position(c.t), c.position) << "t = " << c.t;
    const auto& keys = manager.curve().keys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[1].value, Vec(80, -30));
    EXPECT_EQ(keys[1].time, 0.5f);
    // The middle tangent is half the way between the neighbouring keys: (100 - 0) / 2 = 50 in x
    // and (0 - 0) / 2 = 0 in y. The end tangents are zero, so the flight sets off and arrives with
    // no speed.
    EXPECT_EQ(keys[1].out_tangent, Vec(50, 0));
    EXPECT_EQ(keys[1].in_tangent, Vec(50, 0));
    EXPECT_EQ(keys[0].out_tangent, Vec(0, 0));
    EXPECT_EQ(keys[2].in_tangent, Vec(0, 0));
}

TEST(InterpolatorManager, DefaultsAndAFlightOfNoTime) {
    InterpolatorManager defaults;
    defaults.rebuild();
    EXPECT_EQ(defaults.position(5), Vec(530, 370));
    EXPECT_EQ(defaults.position(2.5f), Vec(327.5f, 260));

    // With no flight time the end position holds at once, even at t = 0, and no division by the
    // time may show up as a value that is not a number.
    const InterpolatorManager instant = flight({10, 20}, {300, 400}, 0, 30);
    for (float t : {0.0f, 0.5f, 7.0f})
        EXPECT_EQ(instant.position(t), Vec(300, 400));
}

TEST(InterpolatorManager, WithoutKeysStandsAtZero) {
    const InterpolatorManager manager;
    EXPECT_EQ(manager.position(1), Vec(0, 0));
}

TEST(CubicInterpolator, KeysAddedOutOfOrderAreUsedInTimeOrder) {
    Curve sorted;
    Curve shuffled;
    for (Curve* curve : {&sorted, &shuffled}) {
        curve->set_start_tangent({0, 0});
        curve->set_end_tangent({0, 0});
    }
    sorted.add_key({0, 0}, 0);
    sorted.add_key({80, -30}, 0.5f);
    sorted.add_key({100, 0}, 1);
    // The last key goes in first and the middle one last, so the segments are right only if the
    // keys are put in time order before a value is taken.
    shuffled.add_key({100, 0}, 1);
    shuffled.add_key({0, 0}, 0);
    shuffled.add_key({80, -30}, 0.5f);
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
        EXPECT_EQ(shuffled.value_at(t), sorted.value_at(t)) << "t = " << t;
}

TEST(CubicInterpolator, EndsWithoutTangentsFollowTheNeighbouringKey) {
    Curve curve;
    curve.add_key({0, 0}, 0);
    curve.add_key({10, 20}, 1);
    // Tangents equal to the chord make the segment a straight line at even speed.
    EXPECT_EQ(curve.value_at(0.5f), Vec(5, 10));
    // A single key has no segment to follow, so its value holds before and after its time.
    Curve one;
    one.add_key({3, 4}, 1);
    EXPECT_EQ(one.value_at(0), Vec(3, 4));
    EXPECT_EQ(one.value_at(2), Vec(3, 4));
}

TEST(CubicInterpolator, StreamRoundTripKeepsEveryField) {
    InterpolatorManager manager;
    manager.rebuild();
    manager.position(0); // prepared
    const Curve& original = manager.curve();
    std::stringbuf buffer;
    tarvo::io::OStream out(&buffer);
    original.write(out);
    ASSERT_TRUE(out.good());
    // version, three floats, count, three keys of 28 bytes, three flags, two tangents
    EXPECT_EQ(buffer.str().size(), 4u + 12 + 4 + 3 * 28 + 3 + 16);

    tarvo::io::IStream in(&buffer);
    Curve copy;
    copy.read(in);
    ASSERT_TRUE(in.good());
    EXPECT_TRUE(copy.is_prepared());
    ASSERT_EQ(copy.keys().size(), 3u);
    for (float t : {0.0f, 2.5f, 5.0f, 9.0f})
        EXPECT_EQ(copy.value_at(t), manager.position(t));
}

TEST(CubicInterpolator, TruncatedStreamFailsWithoutTakingKeysAsSorted) {
    Curve curve;
    curve.add_key({1, 1}, 1);
    curve.add_key({0, 0}, 0);
    // Taking a value prepares the curve, whose keys were added in reverse, so the record is that
    // of a prepared curve.
    curve.value_at(0);
    std::stringbuf buffer;
    tarvo::io::OStream out(&buffer);
    curve.write(out);
    std::string bytes = buffer.str();
    // The missing byte belongs to the last tangent, so the keys and flags before it can still be
    // read. The copy must nevertheless not count as prepared, whether the failure is thrown or
    // just left on the stream.
    bytes.resize(bytes.size() - 1);
    for (bool throwing : {true, false}) {
        std::stringbuf truncated(bytes);
        tarvo::io::IStream in(&truncated);
        Curve copy;
        if (throwing) {
            EXPECT_THROW(copy.read(in), tarvo::io::Failure);
        } else {
            in.set_exceptions(0);
            copy.read(in);
            EXPECT_FALSE(in.good());
        }
        EXPECT_FALSE(copy.is_prepared());
    }
}
