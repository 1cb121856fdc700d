#pragma once
// The built data set with the game's resource cache and the "Common" group
// loaded, as a new game finds them: its first farm takes skin pictures from it.
#include <memory>

#include <gtest/gtest.h>

#include "data_set/game_data.h"
#include "kavo/resources/resource_manager.h"
#include "verdel/model/resource_manager.h"

class CampaignFixture : public ::testing::Test {
protected:
    CampaignFixture() {
        tarvo::verdel::ResourceManager::set_instance(std::make_shared<tarvo::verdel::ResourceManager>());
        if (!data.app.mResourceManager->LoadResources("Common"))
            ADD_FAILURE() << data.app.mResourceManager->GetErrorText();
    }
    ~CampaignFixture() override { tarvo::verdel::ResourceManager::set_instance(nullptr); }

    // A picture the game's resource cache loads by file name.
    static bool cached_picture(const std::string& group, const std::string& name) {
        return tarvo::verdel::ResourceManager::instance()->image(group, name) != nullptr;
    }

    GameData data;
};
