#pragma once
// The data set's pictures, decoded once per process and shared read-only: a test's application
// hands out images of its own, copied from the decoded pixels, so every test gets fresh images
// while the archives' pictures are read and decoded only once.
#include <cstdint>
#include <string>

#include "kavo/graphics/dd_image.h"
#include "kavo/imagelib/image.h"
#include "kavo/imagelib/image_lib.h"

// The picture of `file` (in the working folder or the open archives) as ImageLib::GetImage reads
// it; null when it cannot be read. Lives to the end of the process.
const ImageLib::Image* decoded_picture(const std::string& file, int32_t alpha_only_color);

template <class AppBase>
class DecodedPicturesApp : public AppBase {
public:
    Kavo::DDImage* GetImage(const std::string& file, bool commit_bits,
                            int32_t alpha_only_color = ImageLib::kDefaultAlphaOnlyColor) override {
        const ImageLib::Image* picture = decoded_picture(file, alpha_only_color);
        if (!picture)
            return nullptr;
        auto* image = new Kavo::DDImage(this->mDDInterface.get());
        image->SetBits(picture->GetBits(), picture->GetWidth(), picture->GetHeight(), commit_bits);
        image->mFilePath = file;
        return image;
    }
};
