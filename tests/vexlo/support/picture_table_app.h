#pragma once
// An application base for tests whose pictures come from a table of file
// names instead of files, and whose fonts a test can put in place of the
// manifest's.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/font.h"
#include "kavo/resources/resource_manager.h"

template <class AppBase>
class PictureTableApp : public AppBase {
public:
    // The picture a file name gives: width x height pixels, row by row (0xAARRGGBB).
    void add_picture(const std::string& file_name, int width, int height, std::vector<uint32_t> pixels) {
        pictures_[file_name] = {width, height, std::move(pixels)};
    }
    void add_picture(const std::string& file_name, int width, int height, uint32_t colour) {
        add_picture(file_name, width, height, std::vector<uint32_t>(size_t(width) * size_t(height), colour));
    }

    Kavo::DDImage* GetImage(const std::string& file_name, bool commit_bits, int32_t) override {
        const auto it = pictures_.find(file_name);
        if (it == pictures_.end())
            return nullptr;
        auto* image = new Kavo::DDImage(this->mDDInterface.get());
        image->SetBits(it->second.pixels.data(), it->second.width, it->second.height, commit_bits);
        image->mFilePath = file_name;
        return image;
    }

    // Puts `font` (taken over) in place of a font resource the manifest declared.
    void supply_font(const std::string& id, Kavo::Font* font) {
        auto& res = static_cast<Kavo::ResourceManager::FontRes&>(*this->mResourceManager->GetFontMap().at(id));
        res.mFont = font;
    }

private:
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;
    };
    std::map<std::string, Picture> pictures_;
};
