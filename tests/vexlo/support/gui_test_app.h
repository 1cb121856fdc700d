#pragma once
// An application for tests of GUI controls: pictures by file name from a
// table the test fills, a sound manager that records the sounds asked for
// (it plays none), and a resource manager whose fonts a test can supply.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/font.h"
#include "kavo/resources/resource_manager.h"
#include "verdel/support/recording_sounds.h"

class GuiTestApp : public Kavo::KavoAppBase {
public:
    GuiTestApp() {
        mSoundManager.reset(sounds = new RecordingSounds);
        mResourceManager = std::make_unique<Kavo::ResourceManager>(this);
    }

    // The picture a file name gives: width x height pixels, row by row (0xAARRGGBB).
    void add_picture(const std::string& file_name, int width, int height, std::vector<uint32_t> pixels) {
        pictures[file_name] = {width, height, std::move(pixels)};
    }
    void add_picture(const std::string& file_name, int width, int height, uint32_t colour) {
        add_picture(file_name, width, height, std::vector<uint32_t>(size_t(width) * size_t(height), colour));
    }

    Kavo::DDImage* GetImage(const std::string& file_name, bool commit_bits, int32_t) override {
        const auto it = pictures.find(file_name);
        if (it == pictures.end())
            return nullptr;
        auto* image = new Kavo::DDImage(mDDInterface.get());
        image->SetBits(it->second.pixels.data(), it->second.width, it->second.height, commit_bits);
        return image;
    }

    // Puts `font` (taken over) in place of a font resource the manifest declared.
    void supply_font(const std::string& id, Kavo::Font* font) {
        auto& res = static_cast<Kavo::ResourceManager::FontRes&>(*mResourceManager->GetFontMap().at(id));
        res.mFont = font;
    }

    RecordingSounds* sounds = nullptr;

private:
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;
    };
    std::map<std::string, Picture> pictures;
};
