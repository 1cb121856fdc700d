#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/paths.h"
#include "../pak_test_archive.h"
#include "platform/message_box.h"

namespace KavoTest {

// An application whose image reader makes images of the sizes it is given by file name (without
// folder); other names fail. Pixels are white with alpha 255.
class FontApp : public Kavo::KavoAppBase {
public:
    std::map<std::string, std::pair<int, int>> mImageSizes;
    std::vector<std::string> mReads;

    Kavo::DDImage* GetImage(const std::string& fileName, bool commitBits,
                            int32_t = ImageLib::kDefaultAlphaOnlyColor) override {
        mReads.push_back(fileName);
        auto it = mImageSizes.find(Kavo::GetFileName(fileName));
        if (it == mImageSizes.end())
            return nullptr;
        auto* image = new Kavo::DDImage(mDDInterface.get());
        std::vector<uint32_t> bits(static_cast<size_t>(it->second.first) * it->second.second, 0xFFFFFFFF);
        image->SetBits(bits.data(), it->second.first, it->second.second, commitBits);
        image->mFilePath = fileName;
        return image;
    }
};

// A descriptor file in UTF-16LE with its byte-order mark, so any character can be written.
inline std::string WriteDescriptor(const pak_test::TempFolder& folder, const std::wstring& text,
                                   const std::string& name = "font.txt") {
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return folder.Write(name, bytes);
}

// The error texts of the recorded boxes: after the header line, before the line number.
inline std::vector<std::string> BoxTexts(const platform::MessageBoxRecorder& boxes) {
    std::vector<std::string> texts;
    for (const auto& record : boxes.records()) {
        std::string text = record.text.substr(record.text.find("\r\n") + 2);
        texts.push_back(text.substr(0, text.find(" on Line ")));
    }
    return texts;
}

} // namespace KavoTest
