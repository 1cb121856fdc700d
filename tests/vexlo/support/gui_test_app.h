#pragma once
// An application for tests of GUI controls: pictures by file name from a
// table the test fills, a sound manager that records the sounds asked for
// (it plays none), and a resource manager whose fonts a test can supply.
#include <memory>

#include "kavo/app/kavo_app_base.h"
#include "kavo/resources/resource_manager.h"
#include "verdel/support/recording_sounds.h"
#include "vexlo/support/picture_table_app.h"

class GuiTestApp : public PictureTableApp<Kavo::KavoAppBase> {
public:
    GuiTestApp() {
        mSoundManager.reset(sounds = new RecordingSounds);
        mResourceManager = std::make_unique<Kavo::ResourceManager>(this);
    }

    RecordingSounds* sounds = nullptr;
};
