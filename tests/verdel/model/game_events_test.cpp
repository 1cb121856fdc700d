/*
 * Checks in which order the event dispatcher calls its listeners, how it copes with a list that
 * changes during a broadcast, and which sounds it plays. The listeners of a test write to one
 * shared log, so the log's order is the order of the calls. Sounds are observed through a
 * recording sound manager placed in the application, which notes the names loaded.
 */
#include "verdel/model/game_events.h"

#include "kavo/app/kavo_app_base.h"
#include "verdel/support/recording_sounds.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tarvo::verdel;

namespace {

// Records its name into a shared log on every update and runs an optional action.
class NamedListener : public GameEventsListener {
public:
    NamedListener(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void on_update(float) override {
        // The name is logged before the action runs, so a listener that adds others comes ahead of
        // them in the log.
        log_.push_back(name_);
        if (action)
            action();
    }
    void on_no_water(Vegetation*) override { log_.push_back(name_ + " no_water"); }
    std::function<void()> action;

private:
    std::string name_;
    // Refers to the test's own log, which has to outlive the listener; the tests therefore declare
    // the log first.
    std::vector<std::string>& log_;
};

struct SoundApp {
    Kavo::KavoAppBase app;
    // The application's sound manager takes ownership in the constructor; this pointer only looks
    // at it and must not be deleted.
    RecordingSounds* sounds = new RecordingSounds;
    SoundApp() { app.mSoundManager.reset(sounds); }
};

} // namespace

TEST(GameEvents, AddingAgainMovesToTheEndAndRemovingAStrangerChangesNothing) {
    std::vector<std::string> log;
    NamedListener a("A", log), b("B", log), stranger("S", log);
    GameEventsDispatcher events;
    events.add(&a);
    events.add(&b);
    // The list goes from A, B to B, A. A second entry for A would show as a third name in the log.
    events.add(&a);
    events.remove(&stranger);
    events.update(0.033f);
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));
}

TEST(GameEvents, AListenerAddedDuringABroadcastIsCalledInIt) {
    std::vector<std::string> log;
    NamedListener a("A", log), late("late", log);
    GameEventsDispatcher events;
    a.action = [&] { events.add(&late); };
    events.add(&a);
    events.update(0.033f);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "late"}));
}

TEST(GameEvents, RemovalDuringABroadcastIsSafeAndAddedOnesStillRun) {
    std::vector<std::string> log;
    NamedListener a("A", log), b("B", log), c("C", log), late("late", log);
    GameEventsDispatcher events;
    // A removes itself and B (not yet called) and adds a new one.
    a.action = [&] {
        // A is called first, so B leaves the list before its turn and must not be called. C must
        // not be skipped although two entries ahead of it go, and the new listener behind C is
        // still reached.
        events.remove(&a);
        events.remove(&b);
        events.add(&late);
    };
    events.add(&a);
    events.add(&b);
    events.add(&c);
    events.update(0.033f);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "C", "late"}));
    EXPECT_EQ(events.listeners(), (std::vector<GameEventsListener*>{&c, &late}));

    log.clear();
    events.update(0.033f);
    EXPECT_EQ(log, (std::vector<std::string>{"C", "late"}));
}

TEST(GameEvents, SoundsPlayBeforeTheListenersAndWithoutThem) {
    SoundApp app;
    GameEventsDispatcher events;
    // No listener has been added yet, so the sound comes from the dispatcher itself.
    events.day_time_over();
    EXPECT_EQ(app.sounds->loaded, (std::vector<std::string>{"data\\sounds\\day_end"}));

    // Shared sounds of sibling events; silent events play nothing.
    app.sounds->loaded.clear();
    // Eight calls give six sounds: the two water, two loss and two hunger events share a sound in
    // pairs, while update and goods_sold add none.
    events.no_water(nullptr);
    events.helper_no_water(nullptr);
    events.vegetation_eaten(nullptr);
    events.vegetation_died(nullptr);
    events.vegetation_hungry(nullptr);
    events.helper_hungry(nullptr);
    events.update(0.1f);
    events.goods_sold(5);
    EXPECT_EQ(app.sounds->loaded,
              (std::vector<std::string>{"data\\sounds\\no_water", "data\\sounds\\no_water",
                                        "data\\sounds\\vegetation_die", "data\\sounds\\vegetation_die",
                                        "data\\sounds\\vegetation_hunger", "data\\sounds\\vegetation_hunger"}));

    // With a listener: one sound, then the listener.
    std::vector<std::string> log;
    NamedListener a("A", log);
    a.action = nullptr;
    events.add(&a);
    app.sounds->loaded.clear();
    events.no_water(nullptr);
    EXPECT_EQ(app.sounds->loaded.size(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"A no_water"}));
}
