#pragma once
// What the game's tests run with: a fixture with the game's surroundings,
// a test application (images from a table, cursors recorded), in-memory
// property managers, a recording sound manager, data documents from text,
// and the platform's seeded generator (platform::crt_srand,
// platform::ForcedCrtRand), manual clock (platform::ManualClock with
// platform::ScopedClock) and message-box recorder
// (platform::MessageBoxRecorder).
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "platform/message_box.h"
#include "verdel/support/fixture_document.h"
#include "verdel/support/game_fixture.h"
#include "verdel/support/property_managers.h"
#include "verdel/support/recording_sounds.h"
#include "verdel/support/test_app.h"
