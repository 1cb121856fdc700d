#pragma once
// A test with the game's surroundings: the test application, in-memory
// property managers, the language "en" and a fresh game resource cache.
#include <memory>

#include <gtest/gtest.h>

#include "tarvo/vexlo/skin.h"
#include "verdel/model/resource_manager.h"
#include "verdel/support/property_managers.h"
#include "verdel/support/test_app.h"

struct GameFixture : ::testing::Test {
    TestApp app;
    InMemoryPropertyManagers managers;
    GameFixture() {
        tarvo::vexlo::set_skin_language("en");
        tarvo::verdel::ResourceManager::set_instance(std::make_shared<tarvo::verdel::ResourceManager>());
    }
    ~GameFixture() override { tarvo::verdel::ResourceManager::set_instance(nullptr); }
};
