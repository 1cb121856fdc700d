#pragma once
// The game's surroundings outside a test: the test application, in-memory
// property managers, the language "en" and a fresh game resource cache. The
// fuzz targets and benchmarks that make games use it too.
#include <memory>

#include "vexlo/resources/skin.h"
#include "verdel/model/resource_manager.h"
#include "verdel/support/property_managers.h"
#include "verdel/support/temp_profiles_folder.h"
#include "verdel/support/test_app.h"

struct GameSurroundings {
    TempProfilesFolder profiles_folder;
    TestApp app;
    InMemoryPropertyManagers managers;
    GameSurroundings() {
        tarvo::vexlo::set_skin_language("en");
        tarvo::verdel::ResourceManager::set_instance(std::make_shared<tarvo::verdel::ResourceManager>());
    }
    ~GameSurroundings() { tarvo::verdel::ResourceManager::set_instance(nullptr); }
    GameSurroundings(const GameSurroundings&) = delete;
    GameSurroundings& operator=(const GameSurroundings&) = delete;
};
