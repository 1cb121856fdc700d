#pragma once
// A test with the game's surroundings: the test application, in-memory
// property managers, the language "en" and a fresh game resource cache.
#include <gtest/gtest.h>

#include "verdel/support/game_surroundings.h"

struct GameFixture : ::testing::Test, GameSurroundings {};
