#pragma once
// Image file readers and writers. Readers turn TGA (uncompressed 32-bit), PNG,
// JPEG, GIF (first frame) and JPEG 2000 files into ImageLib::Image records;
// they read through the pak-aware file functions and refuse what they cannot
// read with a log line and a null result, never a throw. The writers (PNG,
// JPEG) write to disk.
#include "kavo/imagelib/image.h"
#include "kavo/imagelib/image_source.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ImageLib {

// The colour (0x00RRGGBB) of an image that exists only as a separate alpha
// image, unless its loader names another: white.
inline constexpr int32_t kDefaultAlphaOnlyColor = 0x00FFFFFF;

// Reads `file_name` by its extension (".tga", ".jpg", ".gif", ".png", ".j2k",
// ".jp2", any letter case) or, without one, by trying each in that order.
// With `look_for_alpha`, a separate alpha image "_name" (same folder) or
// "name_" gives the alpha channel from its blue channel; when only that alpha
// image exists, each pixel is its alpha over `alpha_only_color` (bits of the
// colour's top byte add to every pixel's alpha). The colour is a parameter, not
// a process-wide value, so images loading on two threads keep their own.
std::unique_ptr<Image> GetImage(const std::string& file_name, bool look_for_alpha = true,
                                int32_t alpha_only_color = kDefaultAlphaOnlyColor);

std::unique_ptr<Image> GetTGAImage(const std::string& file_name);
std::unique_ptr<Image> GetPNGImage(const std::string& file_name);
std::unique_ptr<Image> GetJPEGImage(const std::string& file_name);
std::unique_ptr<Image> GetGIFImage(const std::string& file_name);
std::unique_ptr<Image> GetJ2KImage(const std::string& file_name);

// The decoders behind the Get...Image functions, over any byte source.
std::unique_ptr<Image> ReadTGAImage(ImageSource& source);
std::unique_ptr<Image> ReadPNGImage(ImageSource& source);
std::unique_ptr<Image> ReadJPEGImage(ImageSource& source);
std::unique_ptr<Image> ReadGIFImage(ImageSource& source);
std::unique_ptr<Image> ReadJ2KImage(ImageSource& source);

// Quality 0..100; alpha is dropped.
bool WriteJPEGImage(const std::string& file_name, const Image& image, int quality);
bool WritePNGImage(const std::string& file_name, const Image& image);

// The JPEG 2000 codec: loaded by the application at start, freed at shutdown.
// While it is not loaded, JPEG 2000 files are not read. Null when unusable.
const void* LoadJ2KCodec();
void FreeJ2KCodec();

} // namespace ImageLib
