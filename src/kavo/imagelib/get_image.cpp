// Loading by name: the reader chosen by extension (or each tried in turn)
// and the merge of a separate alpha image.
#include "kavo/imagelib/image_lib.h"

#include "kavo/resources/pak_interface.h"

#include <cctype>

namespace ImageLib {

namespace {

// Both strings must end together, so ".TGA" matches ".tga" but ".tg" does not. The casts matter
// because tolower is undefined for negative char values.
bool SameNoCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == '\0';
}

struct Reader {
    const char* extension;
    std::unique_ptr<Image> (*read)(const std::string&);
};

const Reader kReaders[] = {
    {".tga", GetTGAImage}, {".jpg", GetJPEGImage}, {".gif", GetGIFImage},
    {".png", GetPNGImage}, {".j2k", GetJ2KImage},  {".jp2", GetJ2KImage},
};

// A picture's name is tried with each extension and with two alpha companions, all around its stem.
std::unique_ptr<Image> GetImageIn(PakNameProbe& probe, const std::string& file_name, bool look_for_alpha,
                                  int32_t alpha_only_color) {
    const size_t dot = file_name.rfind('.');
    const size_t slash = file_name.find_last_of("\\/");
    // A dot inside a folder name is no extension: "art.v2\hero" has its dot before the slash and
    // keeps the whole name as base.
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string extension = has_extension ? file_name.substr(dot) : std::string();
    const std::string base = has_extension ? file_name.substr(0, dot) : file_name;

    std::unique_ptr<Image> image;
    for (const Reader& reader : kReaders) {
        // Without an extension the table order decides, and the first reader to return an image
        // wins. An extension not in the table leaves image null, yet the alpha lookup below still
        // runs.
        if (extension.empty() || SameNoCase(extension, reader.extension)) {
            const std::string name = base + reader.extension;
            image = probe.MayOpen(name) ? reader.read(name) : nullptr;
            if (image)
                break;
        }
    }
    // The companion lookups pass false and stop here, so a companion never looks for its own.
    if (!look_for_alpha)
        return image;

    // For "art\hero.png" this tries "art\_hero.png", then "art\hero_" with every reader's
    // extension.
    const size_t file_start = slash == std::string::npos ? 0 : slash + 1;
    std::unique_ptr<Image> alpha =
        GetImageIn(probe, file_name.substr(0, file_start) + "_" + file_name.substr(file_start), false, 0);
    if (!alpha)
        alpha = GetImageIn(probe, base + "_", false, 0);
    if (!alpha)
        return image;

    uint32_t* alpha_bits = alpha->GetBits();
    const size_t count = size_t(alpha->mWidth) * alpha->mHeight;
    if (image) {
        // On a size mismatch the picture is returned with its own alpha and the companion is
        // dropped.
        if (image->mWidth == alpha->mWidth && image->mHeight == alpha->mHeight) {
            uint32_t* bits = image->GetBits();
            // The companion's low byte, blue, becomes the alpha: 0xFF808080 gives 0x80.
            for (size_t i = 0; i < count; ++i)
                bits[i] = (bits[i] & 0x00FFFFFF) | alpha_bits[i] << 24;
        }
        return image;
    }
    // With no picture, the companion supplies the shape and this the colour: low byte 0x40 with
    // 0x00FFFFFF gives 0x40FFFFFF. Bits in the colour's top byte would be mixed into the alpha.
    const uint32_t colour = uint32_t(alpha_only_color);
    for (size_t i = 0; i < count; ++i)
        alpha_bits[i] = alpha_bits[i] << 24 | colour;
    return alpha;
}

} // namespace

std::unique_ptr<Image> GetImage(const std::string& file_name, bool look_for_alpha, int32_t alpha_only_color) {
    PakNameProbe probe(file_name);
    return GetImageIn(probe, file_name, look_for_alpha, alpha_only_color);
}

} // namespace ImageLib
