// The developer tools: debug keys, overlays, screenshots, the image dump and the video statistics.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

#include "kavo/app/d3d_interface.h"
#include "kavo/app/dd_interface.h"
#include "kavo/app/debug_overlays.h"
#include "kavo/app/image_textures.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/app/mod_val.h"
#include "kavo/common.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/imagelib/image.h"
#include "kavo/imagelib/image_lib.h"
#include "kavo/paths.h"
#include "kavo/perf_sampling.h"
#include "kavo/sound/sound_manager.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/debug_output.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/message_box.h"

namespace Kavo {
namespace {

// Edge length of a thumbnail in pixels; the WIDTH and HEIGHT written into the dump page repeat the
// number and must change with it.
constexpr int kThumbSize = 64;
// Creating the dump folder again right after deleting it can fail for a moment; not forever.
constexpr int kDumpFolderTries = 50;

// The reports print an amount of 0 as nothing.
std::string Amount(int64_t bytes) {
    if (bytes == 0)
        return {};
    // CommaSeparate is given an int, so larger amounts are capped at 2,147,483,647 instead of
    // wrapping to a negative number.
    return platform::cp1251::to_narrow(CommaSeparate(static_cast<int>(std::min<int64_t>(bytes, INT32_MAX))));
}

const char* TextureFormatName(uint32_t format) {
    switch (format) {
    case platform::TEXFMT_A8R8G8B8: return "A8R8G8B8";
    case platform::TEXFMT_A4R4G4B4: return "A4R4G4B4";
    case platform::TEXFMT_R5G6B5: return "R5G6B5";
    case platform::TEXFMT_PALETTE8: return "Palette8";
    default: return "";
    }
}

const ImageTextures* TexturesOf(const MemoryImage* image) {
    // The cast is unchecked: whatever an image carries as its 3D data must be an ImageTextures, or
    // null for an image without textures.
    return static_cast<const ImageTextures*>(image->Get3DData());
}

// What one registered image holds, in bytes per kind.
struct ImageBytes {
    // A borrowed pointer from the registered images; this record does not keep the image alive.
    MemoryImage* image = nullptr;
    int64_t bits = 0;
    int64_t surface = 0;
    int64_t palettised = 0;
    int64_t nativeAlpha = 0;
    int64_t rlAlpha = 0;
    int64_t rlAdditive = 0;
    int64_t texture = 0;
    int64_t Total() const { return bits + surface + palettised + nativeAlpha + rlAlpha + rlAdditive + texture; }
};

// Apart from the texture figure, which the textures report themselves, the sizes are worked out
// from the image's area rather than from real allocations. A 100 x 50 image with bits counts
// 20,000 bytes for them.
ImageBytes MeasureImage(MemoryImage* image) {
    // Widened before multiplying, so that the area of a very large image does not overflow int.
    const int64_t area = int64_t(image->GetWidth()) * image->GetHeight();
    ImageBytes bytes;
    bytes.image = image;
    if (image->HasBits())
        bytes.bits = area * 4;
    // The argument is a plain MemoryImage; a surface can be counted just for those that turn out
    // to be a DDImage.
    if (auto* dd = dynamic_cast<DDImage*>(image); dd != nullptr && dd->HasSurface())
        bytes.surface = area * 4;
    // One index byte per pixel plus a table of 256 colours at 4 bytes each: 100 x 50 gives 5,000 +
    // 1,024 = 6,024.
    if (image->GetColorIndices() != nullptr)
        bytes.palettised = area + 1024;
    // With colour indices, the alpha version is another 1,024-byte colour table; without them it
    // is a full 4-byte pixel for each position.
    if (image->HasNativeAlphaData())
        bytes.nativeAlpha = image->GetColorIndices() != nullptr ? 1024 : area * 4;
    if (image->HasRLAlphaData())
        bytes.rlAlpha = area;
    if (image->HasRLAdditiveData())
        bytes.rlAdditive = area;
    if (const ImageTextures* textures = TexturesOf(image))
        bytes.texture = textures->GetTextureMemory();
    return bytes;
}

// "<TD>" + text + "</TD>", "&nbsp;" standing in for a missing item.
std::string Cell(const std::string& text) { return "<TD>" + (text.empty() ? std::string("&nbsp;") : text) + "</TD>"; }

std::string AmountCell(const char* label, int64_t bytes) {
    // For 0 bytes the label is dropped as well, so Cell fills in its placeholder and the table
    // keeps its columns.
    return Cell(bytes != 0 ? std::string(label) + "<BR>" + Amount(bytes) : std::string());
}

// A thumbnail of the image's bits: each target pixel takes the source pixel at its centre.
std::unique_ptr<ImageLib::Image> Thumbnail(const uint32_t* bits, int width, int height) {
    // Width and height must be positive. With a width of 128, target column 0 takes 128 * 0.5 / 64
    // = source column 1 and target column 63 takes 8128 / 64 = 127, so the index stays inside the
    // row. Sources smaller than the thumbnail have pixels repeated.
    auto pixels = std::make_unique<uint32_t[]>(kThumbSize * kThumbSize);
    for (int y = 0; y < kThumbSize; ++y)
        for (int x = 0; x < kThumbSize; ++x)
            pixels[y * kThumbSize + x] = bits[static_cast<int>(height * (y + 0.5)) / kThumbSize * width +
                                              static_cast<int>(width * (x + 0.5)) / kThumbSize];
    return std::make_unique<ImageLib::Image>(kThumbSize, kThumbSize, std::move(pixels));
}

// The new image takes over its pixel array, so it gets a copy and the source keeps its own bits.
std::unique_ptr<ImageLib::Image> CopyOfBits(const uint32_t* bits, int width, int height) {
    const size_t count = size_t(width) * size_t(height);
    auto pixels = std::make_unique<uint32_t[]>(count);
    std::copy(bits, bits + count, pixels.get());
    return std::make_unique<ImageLib::Image>(width, height, std::move(pixels));
}

} // namespace

// The result tells HandleDeferredMessage whether the key is used up: true keeps it from the
// widgets, false lets it go on to them even if something was done here.
bool KavoAppBase::DebugKeyDown(int key) {
    const auto& keys = mWidgetManager->mKeyDown;
    const bool shift = keys[platform::VK_SHIFT];
    const bool ctrl = keys[platform::VK_CONTROL];
    const bool alt = keys[platform::VK_MENU];
    switch (key) {
    case 'R':
        if (alt) {
            // Success plays no sound: there is no system menu-command sound here.
            if (!ModValReparse())
                mWidgetManager->mKeyDown.fill(false);
        }
        return false;
    case platform::VK_F2:
        // The same key starts and ends sampling. The frame timer is reset again after the box
        // closes, so that the time it stood open does not count as a frame.
        if (!PerfIsRecording()) {
            ResetFrameTimer();
            PerfBeginSampling(false);
        } else {
            PerfEndSampling();
            MsgBox(PerfGetResults(), "Perf Results", platform::MB_OK);
            ResetFrameTimer();
        }
        return false;
    case platform::VK_F3:
        if (shift) {
            mShowOverlay = true;
            // Steps through modes 0 and 1 and back to 0. Shift also turns the overlay on, so
            // pressing it while the overlay is hidden shows the other mode, not the last one seen.
            mOverlayMode = mOverlayMode + 1 > 1 ? 0 : mOverlayMode + 1;
        } else {
            mShowOverlay = !mShowOverlay;
        }
        mWidgetManager->MarkAllDirty();
        if (mShowOverlay)
            Overlays().RestartFPS();
        return false;
    case platform::VK_F8:
        if (shift) {
            Set3DAccelerated(!Is3DAccelerated(), true);
            // The state is read back after the switch, so the box reports the mode actually in
            // force rather than the one asked for.
            MsgBox(std::string("3D-Mode: ") + (Is3DAccelerated() ? "ON" : "OFF"), "Mode Switch", platform::MB_OK);
        } else {
            ShowVideoStats();
        }
        return true;
    case platform::VK_F10:
        if (ctrl) {
            // Comparing with == is exact here because 0.25 has an exact binary form. Any
            // multiplier other than 0.25 goes to quarter speed first, and the next press gives
            // 1.0.
            mUpdateMultiplier = mUpdateMultiplier == 0.25 ? 1.0 : 0.25;
        } else if (shift) {
            mDebugStepMode = 0;
            ResetFrameTimer();
        } else {
            mDebugStepMode = 1;
        }
        return true;
    case platform::VK_F11:
        if (shift)
            DumpImages();
        else
            TakeScreenshot();
        return true;
    default: return false;
    }
}

// Created on first use, so a run that never shows an overlay does not build one.
DebugOverlays& KavoAppBase::Overlays() {
    if (mDebugOverlays == nullptr)
        mDebugOverlays = std::make_unique<DebugOverlays>(*this);
    return *mDebugOverlays;
}

void KavoAppBase::UpdateOverlays() {
    if (!mShowOverlay)
        return;
    if (mOverlayMode == 0)
        Overlays().UpdateFPSOverlay();
    else
        Overlays().UpdateMouseOverlay(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
    // The demo time is updated in addition to the chosen overlay, but it too needs mShowOverlay.
    if (mPlayingDemo)
        Overlays().UpdateDemoTimeOverlay();
}

void KavoAppBase::DrawOverlays() {
    if (mShowOverlay && mDDInterface != nullptr)
        Overlays().Draw(mDDInterface->GetScreenImage(), mPlayingDemo);
}

// The folder must end in a backslash, since it is joined directly to the file name. Numbering
// continues after the highest one and leaves gaps alone: image1.png and image7.png lead to
// image8.png, and an empty folder starts at image1.png.
std::string KavoAppBase::NextScreenshotName(const std::string& folder) {
    std::vector<platform::FindData> found;
    platform::find_files(folder + "*.png", found);
    int highest = 0;
    for (const platform::FindData& entry : found) {
        int number = 0;
        char end = 0;
        // Both conversions must succeed and the final character must be g, so the number has to be
        // followed directly by ".png"; a name such as image7b.png is skipped.
        if (entry.name.size() > 5 && entry.name.compare(0, 5, "image") == 0 &&
            std::sscanf(entry.name.c_str() + 5, "%d.pn%c", &number, &end) == 2 && end == 'g' &&
            entry.name.size() > 4 && entry.name.compare(entry.name.size() - 4, 4, ".png") == 0)
            highest = std::max(highest, number);
    }
    return folder + "image" + std::to_string(highest + 1) + ".png";
}

void KavoAppBase::TakeScreenshot() {
    if (mDDInterface == nullptr || mDDInterface->GetDrawSurface() == nullptr)
        return;
    const std::string folder = GetAppDataFolder() + "_screenshots";
    MakeDirectories(folder);
    const std::string fileName = NextScreenshotName(folder + "\\");

    mDDInterface->ReadShownFrame();
    // A temporary image is wrapped around the draw surface just to get at its pixels through
    // GetBits.
    DDImage copy(mDDInterface.get());
    copy.SetSurface(mDDInterface->GetDrawSurface());
    const uint32_t* bits = copy.GetBits();
    std::unique_ptr<ImageLib::Image> pixels;
    // The pixels are copied while the surface is still attached, so the file can be written after
    // it has been let go.
    if (bits != nullptr)
        pixels = CopyOfBits(bits, copy.GetWidth(), copy.GetHeight());
    copy.DeleteDDSurface();
    if (pixels == nullptr)
        return;
    ImageLib::WritePNGImage(fileName, *pixels);
    // Writing the file takes time that should not count as a long frame.
    ResetFrameTimer();
}

// Each dump replaces the one before. Images are measured first, then sorted by size, and their
// position in that order numbers both the table rows and the picture files.
void KavoAppBase::DumpImages() {
    const std::string folder = GetAppDataFolder() + "_dump";
    DeleteDirectoryTree(folder);
    int tries = 0;
    // A folder that already exists counts as success. With 50 tries and a 100 ms pause between
    // them, the wait ends after about 4.9 seconds.
    while (!platform::create_directory(platform::host_path(folder)) && !platform::is_directory(platform::host_path(folder))) {
        if (++tries == kDumpFolderTries) {
            platform::output_debug_string(("DumpImages: cannot create " + folder + "\r\n").c_str());
            return;
        }
        platform::sleep_ms(100);
    }
    const std::string prefix = folder + "\\";
    // Opened before the images are gone through, so a page that cannot be written stops the dump
    // early.
    std::FILE* page = std::fopen(platform::host_path(prefix + "imagelist.html").c_str(), "wb");
    if (page == nullptr)
        return;

    std::vector<ImageBytes> images;
    {
        // Guards the set while it is walked; sorting and file writing happen after the lock is
        // released, so they do not hold up others waiting for it.
        std::lock_guard lock(mDDInterfaceCritSect);
        for (MemoryImage* image : mMemoryImageSet)
            images.push_back(MeasureImage(image));
    }
    // The largest images come first, and images of equal size keep the order they had in the set.
    std::stable_sort(images.begin(), images.end(),
                     [](const ImageBytes& a, const ImageBytes& b) { return a.Total() > b.Total(); });
    // Used here purely as a set of column totals; its image pointer stays null.
    ImageBytes sums;
    int64_t grandTotal = 0;
    for (const ImageBytes& entry : images) {
        grandTotal += entry.Total();
        sums.bits += entry.bits;
        sums.palettised += entry.palettised;
        sums.surface += entry.surface;
        sums.texture += entry.texture;
        sums.nativeAlpha += entry.nativeAlpha;
        sums.rlAlpha += entry.rlAlpha;
        sums.rlAdditive += entry.rlAdditive;
    }

    const std::time_t now = std::time(nullptr);
    std::string html = "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>";
    // asctime ends its text with a newline, which HTML shows as mere white space.
    html += std::asctime(std::localtime(&now));
    html += "</B></FONT><BR>";
    html += "Total Image Allocation: " + Amount(grandTotal) + " bytes<BR>";
    html += "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>";
    char name[32];
    for (size_t n = 0; n < images.size(); ++n) {
        const ImageBytes& entry = images[n];
        MemoryImage* image = entry.image;
        char link[128];
        // The names must match those used for writing the files below: the fourth row, n = 3,
        // refers to img0003.png and thumb0003.jpg.
        std::snprintf(link, sizeof(link), "<TD><A HREF=img%04d.png><IMG SRC=thumb%04d.jpg WIDTH=64 HEIGHT=64></A></TD>",
                      int(n), int(n));
        html += "<TR>";
        html += link;
        html += "<TD ALIGN=RIGHT>" + std::to_string(image->GetWidth()) + " x " + std::to_string(image->GetHeight()) +
                "<BR>" + Amount(entry.Total()) + " bytes</TD>";
        html += AmountCell("mBits", entry.bits);
        html += AmountCell("Palletized", entry.palettised);
        html += AmountCell("DDSurface", entry.surface);
        const ImageTextures* textures = TexturesOf(image);
        html += Cell(textures != nullptr ? std::string("Texture<BR>") + TextureFormatName(textures->GetFormat()) +
                                               "<BR>" + Amount(entry.texture)
                                         : std::string());
        html += Cell(image->IsVolatile() ? "Volatile" : "");
        html += Cell(image->IsForcedMode() ? "Forced" : "");
        html += Cell(image->HasAlpha() ? "HasAlpha" : "");
        html += Cell(image->HasTrans() ? "HasTrans" : "");
        html += AmountCell("NativeAlpha", entry.nativeAlpha);
        html += AmountCell("RLAlpha", entry.rlAlpha);
        html += AmountCell("RLAdditive", entry.rlAdditive);
        html += Cell(image->mFilePath);
        html += "</TR>";

        // Asked for after all images have been measured, so any bits this call brings into being
        // do not change the reported sizes.
        const uint32_t* bits = image->GetBits();
        // The table row is already complete, so an image without pixels is still listed. The size
        // test also keeps Thumbnail from sampling an empty image.
        if (bits == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0)
            continue;
        std::snprintf(name, sizeof(name), "thumb%04d.jpg", int(n));
        ImageLib::WriteJPEGImage(prefix + name, *Thumbnail(bits, image->GetWidth(), image->GetHeight()), 80);
        std::snprintf(name, sizeof(name), "img%04d.png", int(n));
        ImageLib::WritePNGImage(prefix + name, *CopyOfBits(bits, image->GetWidth(), image->GetHeight()));
    }
    // The totals row must follow the column order above: the label under the picture, the grand
    // total under the size, four amounts, four blanks for the flags, three alpha amounts and a
    // blank for the path, 14 cells in all.
    html += "<TR><TD>Totals</TD>";
    for (int64_t sum : {grandTotal, sums.bits, sums.palettised, sums.surface, sums.texture})
        html += "<TD>" + Amount(sum) + "</TD>";
    html += "<TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD>";
    for (int64_t sum : {sums.nativeAlpha, sums.rlAlpha, sums.rlAdditive})
        html += "<TD>" + Amount(sum) + "</TD>";
    html += "<TD>&nbsp;</TD></TR></TABLE></CENTER></BODY></HTML>";
    std::fwrite(html.data(), 1, html.size(), page);
    std::fclose(page);
}

void KavoAppBase::ShowVideoStats() {
    // The display cannot ask for free video memory: both figures read 0.
    const int64_t totalVideo = 0;
    const int64_t freeVideo = 0;
    struct FormatSum {
        uint32_t format;
        int count = 0;
        int64_t bytes = 0;
    };
    // Counts and sizes start at 0 through the member defaults, and the order here is the order of
    // the lines in the report.
    FormatSum formats[] = {{platform::TEXFMT_A8R8G8B8}, {platform::TEXFMT_A4R4G4B4}, {platform::TEXFMT_R5G6B5},
                           {platform::TEXFMT_PALETTE8}};
    int64_t textureBytes = 0;
    size_t imageCount = 0;
    {
        // Held just while the set is walked; the message box comes after its release and so cannot
        // block other users of the set.
        std::lock_guard lock(mDDInterfaceCritSect);
        imageCount = mMemoryImageSet.size();
        for (MemoryImage* image : mMemoryImageSet) {
            const ImageTextures* textures = TexturesOf(image);
            if (textures == nullptr)
                continue;
            textureBytes += textures->GetTextureMemory();
            // A texture in a format not listed here still counts in the overall texture memory but
            // appears on none of the format lines.
            for (FormatSum& sum : formats)
                if (sum.format == textures->GetFormat()) {
                    ++sum.count;
                    sum.bytes += textures->GetTextureMemory();
                }
        }
    }
    // Tested from the strongest statement down, so a system that is both recommended and supported
    // is called recommended.
    const char* verdict = Is3DAccelerationRecommended() ? "Recommended"
                          : Is3DAccelerationSupported() ? "Supported"
                                                        : "Unsupported";
    std::string text = std::string("3D-Mode is ") + (Is3DAccelerated() ? "On" : "Off") + " (3D is " + verdict +
                       " on this system)\r\n\r\n";
    text += "Num Images: " + std::to_string(imageCount) + "\r\n";
    text += "Num Sounds: " + std::to_string(mSoundManager != nullptr ? mSoundManager->GetNumSounds() : 0) + "\r\n";
    // Amount turns 0 into nothing, so with both figures at 0 this line reads "Video Memory: / KB".
    text += "Video Memory: " + Amount((totalVideo - freeVideo) / 1024) + "/" + Amount(totalVideo / 1024) + " KB\r\n";
    // The division drops fractions, so less than 1,024 bytes also prints as an empty amount.
    text += "Texture Memory: " + Amount(textureBytes / 1024) + " KB\r\n";
    for (const FormatSum& sum : formats)
        text += std::string(TextureFormatName(sum.format)) + ": " + std::to_string(sum.count) + " - " +
                Amount(sum.bytes / 1024) + " KB\r\n";
    MsgBox(text, "Video Stats", platform::MB_OK);
}

} // namespace Kavo
