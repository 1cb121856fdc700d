/*
 * Finds out whether a render device blends, modulates and clips well enough to be used. TestD3D
 * calls Init, which identifies the adapter, consults the results stored in the registry and
 * creates device and textures; RunTests then draws small scenes, reads them back and compares
 * colours. Device failures travel as TestException and end up as text in mFailureReason, where
 * empty means passed; mWarning records lesser findings. The outcome can be stored in the registry
 * and is handed to the application's demo sync.
 */
#include "kavo/app/d3d_tester.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "kavo/app/kavo_app_base.h"
#include "kavo/app/registry_write_hold.h"
#include "kavo/common.h"
#include "platform/video/desktop_mode.h"
#include "platform/video/sdl_render_device.h"

namespace Kavo {

using namespace platform;

namespace {

constexpr int kPiece = 64;
constexpr int kTarget = 100;
// Largest accepted sum of squared channel differences: 16 off in all three channels gives 768 and
// passes, 28 off in one gives 784 and fails.
constexpr int kWrongDistance = 768;
// Stored results with another version are ignored, so changing this number makes each machine test
// again.
constexpr uint32_t kCacheVersion = 2;
// The stored failure reason and warning are read up to this length.
constexpr size_t kMaxStoredText = 4096;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Whether a line of the list file occurs in the (lower-case) description; false without the file.
bool ListMatches(const std::string& path, const std::string& description, bool& exists) {
    FILE* file = std::fopen(path.c_str(), "r");
    exists = file != nullptr;
    if (file == nullptr)
        return false;
    char line[4000];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, file) != nullptr) {
        const std::string entry = StringToLower(Trim(line));
        // Blank lines are skipped because an empty string is found in any text and would match
        // each card.
        found = !entry.empty() && description.find(entry) != std::string::npos;
    }
    std::fclose(file);
    return found;
}

// Gives 0 when the file's time cannot be read, which IsSupportedCard treats like an old driver.
int FileYear(const std::string& path) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    if (error)
        return 0;
    const auto days = std::chrono::floor<std::chrono::days>(std::chrono::file_clock::to_sys(written));
    return int(std::chrono::year_month_day(days).year());
}

// FNV-1a over the text, starting from the given hash, so one result can seed the next; the product
// wraps modulo 2^64.
uint64_t Fnv1a(const std::string& text, uint64_t hash) {
    for (unsigned char c : text)
        hash = (hash ^ c) * 0x100000001B3ull;
    return hash;
}

} // namespace

// Alpha is ignored. The result runs from 0 up to 195075 for black against white.
int ColorDistance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int difference = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        sum += difference * difference;
    }
    return sum;
}

void D3DTestImage::Create(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    mWidth = width;
    mHeight = height;
    mBits.assign(size_t(width) * size_t(height), 0);
}

void D3DTestImage::FillRect(int x, int y, int width, int height, uint32_t color) {
    const int right = std::min(x + width, mWidth);
    const int bottom = std::min(y + height, mHeight);
    for (int row = std::max(y, 0); row < bottom; ++row)
        for (int column = std::max(x, 0); column < right; ++column)
            mBits[size_t(row) * size_t(mWidth) + size_t(column)] = color;
}

void D3DTestImage::MakeVerticalBands() {
    for (int row = 0; row < mHeight; ++row)
        for (int column = 0; column < mWidth; ++column)
            mBits[size_t(row) * size_t(mWidth) + size_t(column)] = column % 2 == 0 ? 0xFF000000 : kWhite;
}

// Draws the image in tiles of up to 64 x 64 through one texture: each tile is written, unlocked
// and drawn before the next overwrites it. A 100-wide image gives tiles of 64 and 36. Device
// errors throw, so callers need a handler that ends the scene.
void D3DTestImage::DrawToDevice(RenderDevice& device, RenderTexture& texture, int x, int y, uint32_t color) const {
    const bool wide = texture.GetFormat() == TEXFMT_A8R8G8B8;
    for (int top = 0; top < mHeight; top += kPiece) {
        for (int left = 0; left < mWidth; left += kPiece) {
            const int width = std::min(kPiece, mWidth - left);
            const int height = std::min(kPiece, mHeight - top);
            TextureLock lock;
            D3DTester::CheckDXResult(device.Lock(&texture, lock), "Lock Texture");
            // A smaller tile does not fill the texture, so it is cleared first; otherwise texels
            // of the previous tile would remain beside the new ones.
            if (width < kPiece || height < kPiece)
                for (int row = 0; row < texture.GetHeight(); ++row)
                    std::memset(lock.pixels + ptrdiff_t(row) * lock.pitch, 0,
                                size_t(texture.GetWidth()) * (wide ? 4 : 2));
            for (int row = 0; row < height; ++row) {
                const uint32_t* source = &mBits[size_t(top + row) * size_t(mWidth) + size_t(left)];
                uint8_t* target = lock.pixels + ptrdiff_t(row) * lock.pitch;
                for (int column = 0; column < width; ++column) {
                    const uint32_t p = source[column];
                    if (wide) {
                        std::memcpy(target + column * 4, &p, 4);
                    } else {
                        // Keeps the top four bits of each channel: 0x80FF0000 becomes 0x8F00.
                        const auto texel = uint16_t(((p >> 16) & 0xF000) | ((p >> 12) & 0x0F00) | ((p >> 8) & 0x00F0) |
                                                    ((p >> 4) & 0x000F));
                        std::memcpy(target + column * 2, &texel, 2);
                    }
                }
            }
            D3DTester::CheckDXResult(device.Unlock(&texture), "Texture Unlock");

            // Half a pixel back puts the edges between pixel centres, so texels and pixels match
            // one to one. u and v end where the tile does: 36 / 64 = 0.5625.
            const float x0 = float(x + left) - 0.5f;
            const float y0 = float(y + top) - 0.5f;
            const float u = float(width) / kPiece;
            const float v = float(height) / kPiece;
            const TLVertex strip[4] = {
                {x0, y0, 0, 1, color, 0, 0, 0},
                {x0, y0 + float(height), 0, 1, color, 0, 0, v},
                {x0 + float(width), y0, 0, 1, color, 0, u, 0},
                {x0 + float(width), y0 + float(height), 0, 1, color, 0, u, v},
            };
            D3DTester::CheckDXResult(device.SetTexture(&texture), "SetTexture theTexture");
            D3DTester::CheckDXResult(device.DrawPrimitive(Primitive::TriangleStrip, strip, 4), "DrawPrimitive");
            D3DTester::CheckDXResult(device.SetTexture(nullptr), "SetTexture NULL");
        }
    }
}

// Returns how many pixels of the top left part are too far from color. uniform is a separate,
// exact test: it turns false once a pixel differs at all from the first, even if both are close
// enough.
int D3DTestImage::CheckUniformColor(uint32_t color, int width, int height, bool& uniform) const {
    uniform = true;
    int wrong = 0;
    for (int row = 0; row < std::min(height, mHeight); ++row)
        for (int column = 0; column < std::min(width, mWidth); ++column) {
            const uint32_t pixel = GetPixel(column, row);
            wrong += ColorDistance(pixel, color) > kWrongDistance ? 1 : 0;
            uniform = uniform && pixel == mBits[0];
        }
    return wrong;
}

int D3DTestImage::CountAlternatingColorErrors(int width, int height, int x, int y) const {
    int wrong = 0;
    for (int row = y; row < std::min(y + height, mHeight); ++row)
        for (int column = x; column < std::min(x + width, mWidth); ++column) {
            // Parity comes from the image column, not from the offset within the checked area, so
            // column 1 is expected white whatever x is.
            const uint32_t expected = column % 2 == 0 ? 0xFF000000 : kWhite;
            wrong += ColorDistance(GetPixel(column, row), expected) > kWrongDistance ? 1 : 0;
        }
    return wrong;
}

D3DTester::AdapterIdentity IdentityOf(const RenderAdapter& adapter) {
    D3DTester::AdapterIdentity identity;
    identity.description = adapter.description;
    identity.driver = adapter.driver;
    identity.software = adapter.software;
    // The first 8 bytes hash the description, the last 8 the description and driver on top of
    // that, so a change of either text gives, in practice, a new identifier and stored results no
    // longer count.
    const uint64_t low = Fnv1a(identity.description, 0xCBF29CE484222325ull);
    const uint64_t high = Fnv1a(identity.driver, Fnv1a(identity.description, low));
    std::memcpy(identity.identifier.data(), &low, 8);
    std::memcpy(identity.identifier.data() + 8, &high, 8);
    return identity;
}

D3DTester::D3DTester() : mDeviceFactory(MakeRenderDevice), mDesktopBits(bytes_per_pixel(desktop_mode().format) * 8) {}

D3DTester::~D3DTester() { Release(); }

void D3DTester::SetVidMemoryConstraints(uint32_t minimumMB, uint32_t recommendedMB) {
    mMinVidMemory = minimumMB;
    mRecVidMemory = recommendedMB;
}

// Turns a failing device result into a TestException; the try blocks in Init, RunScene and
// TestClipping catch it and keep its text as the failure reason.
void D3DTester::CheckDXResult(HRESULT result, const std::string& what) {
    if (dd_failed(result))
        throw TestException("DXError - " + what + ": " + dd_result_name(result));
}

void D3DTester::Release() {
    mTexture1.reset();
    mTexture2.reset();
    mDevice.reset();
}

// The first list refuses a card outright. The second, if its file exists, decides alone; without
// it a driver file from 2002 or later or a known name is enough. mDriverYear must therefore be set
// before the call.
bool D3DTester::IsSupportedCard(const std::string& description) const {
    const std::string lower = StringToLower(description);
    bool exists = false;
    if (ListMatches(mListFolder + "/vhwb.dat", lower, exists))
        return false;
    const bool listed = ListMatches(mListFolder + "/vhw.dat", lower, exists);
    if (exists)
        return listed;
    // The space in "ati " keeps words such as "corporation" from matching.
    return mDriverYear >= 2002 || lower.find("nvidia") != std::string::npos ||
           lower.find("radeon") != std::string::npos || lower.find("ati ") != std::string::npos;
}

bool D3DTester::ReadStoredString(const char* name, std::string& text) {
    uint32_t type = 0;
    std::string bytes;
    if (!mApp->RegistryReadDirect(std::string("Test3D\\") + name, type, bytes) || bytes.size() > kMaxStoredText)
        return false;
    // The stored bytes include the closing null that WriteCachedResults adds, so the text is cut
    // at the first null.
    text.assign(bytes.c_str(), strnlen(bytes.c_str(), bytes.size()));
    return true;
}

bool D3DTester::ReadCachedResults() {
    mNewResults = true;
    const auto readInteger = [this](const char* name, uint32_t& value) {
        uint32_t type = 0;
        std::string bytes;
        if (!mApp->RegistryReadDirect(std::string("Test3D\\") + name, type, bytes) || type != KavoAppBase::REG_DWORD ||
            bytes.size() != 4)
            return false;
        std::memcpy(&value, bytes.data(), 4);
        return true;
    };
    uint32_t version = 0;
    uint32_t minimum = 0;
    uint32_t recommended = 0;
    uint32_t type = 0;
    std::string identifier;
    std::string failure;
    std::string warning;
    // All conditions have to hold, and the texts go to locals first, so a partly valid record
    // leaves mFailureReason and mWarning untouched. The size check has to precede std::equal,
    // which would run past the 16-byte identifier on a longer string.
    const bool counts =
        readInteger("Version", version) && version == kCacheVersion && readInteger("MinVidMemory", minimum) &&
        minimum == mMinVidMemory && readInteger("RecVidMemory", recommended) && recommended == mRecVidMemory &&
        mApp->RegistryReadDirect("Test3D\\DisplayGUID", type, identifier) && identifier.size() == 16 &&
        std::equal(identifier.begin(), identifier.end(), mIdentity.identifier.begin(),
                   [](char a, uint8_t b) { return uint8_t(a) == b; }) &&
        ReadStoredString("FailureReason", failure) && ReadStoredString("Warning", warning);
    if (!counts)
        return false;
    mFailureReason = failure;
    mWarning = warning;
    mNewResults = false;
    return true;
}

void D3DTester::WriteCachedResults() {
    const RegistryWriteHold hold(*mApp);
    const auto writeInteger = [this](const char* name, uint32_t value) {
        mApp->RegistryWriteDirect(std::string("Test3D\\") + name, KavoAppBase::REG_DWORD, &value, 4);
    };
    writeInteger("Version", kCacheVersion);
    writeInteger("MinVidMemory", mMinVidMemory);
    writeInteger("RecVidMemory", mRecVidMemory);
    mApp->RegistryWriteDirect("Test3D\\DisplayGUID", KavoAppBase::REG_BINARY, mIdentity.identifier.data(), 16);
    mApp->RegistryWriteDirect("Test3D\\FailureReason", KavoAppBase::REG_SZ, mFailureReason.c_str(),
                              uint32_t(mFailureReason.size() + 1));
    mApp->RegistryWriteDirect("Test3D\\Warning", KavoAppBase::REG_SZ, mWarning.c_str(),
                              uint32_t(mWarning.size() + 1));
}

// Returns true only when the tests are to be run. False covers both a failure, with mFailureReason
// set, and a stored pass that can be reused, with mFailureReason empty.
bool D3DTester::Init(Window* window) {
    Release();
    mDriverYear = 0;
    if (!mIdentityGiven)
        mIdentity = IdentityOf(DescribeRenderAdapter(window));
    try {
        // The device reports no video memory: unknown counts as enough.
        if (mVideoMemory && *mVideoMemory < mMinVidMemory) {
            mFailureReason = "Not enough video memory.";
            return false;
        }
        if (mUseRegistry) {
            const bool cached = ReadCachedResults();
            // A stored pass is reused, a stored failure is tested again. mResultsChanged then
            // tells TestD3D that there is something to store.
            if (cached && mFailureReason.empty())
                return false;
            mResultsChanged = true;
        }
        mFailureReason.clear();
        mWarning.clear();

        // A bare file name is looked up in /usr/lib, while one with a slash is taken as a path.
        // The year has to be known before IsSupportedCard runs.
        std::string driver = mIdentity.driver;
        if (!driver.empty() && driver.find_first_of("/\\") == std::string::npos)
            driver = "/usr/lib/" + driver;
        mDriverYear = driver.empty() ? 0 : FileYear(driver);
        if (!IsSupportedCard(mIdentity.description))
            mWarning = "Unsupported video card: " + mIdentity.description;
        // A rasterizer on the processor draws the 3D path slower than the software blitters draw
        // the same picture: no acceleration to switch on.
        if (mIdentity.software && !mAcceptSoftware) {
            mFailureReason = "No 3D acceleration: " + mIdentity.description + " draws in software.";
            return false;
        }

        mDevice = mDeviceFactory(window, kTarget, kTarget);
        // A null device is turned into an error code so that it takes the same exception path as a
        // failing call.
        CheckDXResult(mDevice ? DD_OK : DDERR_UNSUPPORTED, "CreateDevice");
        CheckDXResult(mDevice->SetRenderTarget(), "CreateDevice");
        mTestImage.Create(kTarget, kTarget);

        const uint32_t formats = mDevice->GetCaps().textureFormats;
        // Prefers 8 bits per channel and falls back to 4 with a warning, which replaces an
        // unsupported card warning since mWarning holds one text.
        uint32_t format = TEXFMT_A8R8G8B8;
        if ((formats & TEXFMT_A8R8G8B8) == 0) {
            mWarning = "A8R8G8B8 texture format not supported.";
            format = TEXFMT_A4R4G4B4;
            if ((formats & TEXFMT_A4R4G4B4) == 0) {
                mFailureReason = "A4R4G4B4 and A8R8G8B8 texture formats not supported.";
                return false;
            }
        }
        mTexture1 = mDevice->CreateTexture(kPiece, kPiece, format);
        CheckDXResult(mTexture1 ? DD_OK : DDERR_GENERIC, "CreateSurface (TextureSurface1)");
        mTexture2 = mDevice->CreateTexture(kPiece, kPiece, format);
        CheckDXResult(mTexture2 ? DD_OK : DDERR_GENERIC, "CreateSurface (TextureSurfacd2)");
        return true;
    } catch (const TestException& error) {
        mFailureReason = error.what();
        return false;
    }
}

void D3DTester::CopyPrimaryToImage() {
    if (mDesktopBits == 24)
        throw TestException("Can't test 24-bit mode.");
    if (mDesktopBits != 32 && mDesktopBits != 16)
        throw TestException("Invalid Color Depth");
    CheckDXResult(mDevice->ReadPixels(mTestImage.GetBits(), kTarget, kTarget), "CopyPrimary Lock");
    // A 16-bit screen keeps 5, 6 and 5 bits of red, green and blue.
    const uint32_t keep = mDesktopBits == 16 ? 0xF8FCF8u : 0xFFFFFFu;
    uint32_t* bits = mTestImage.GetBits();
    // At 16 bits 0x7F007F becomes 0x780078, a distance of 98 and far below 768, so the same
    // expected colours serve both depths.
    for (int i = 0; i < kTarget * kTarget; ++i)
        bits[i] = 0xFF000000u | (bits[i] & keep);
}

// Draws two full tiles over each other on black and compares the top left 10 x 10 pixels with
// expected. Wrong colours fail the test; pixels that are close enough but not identical just set a
// warning, and the result is still true.
bool D3DTester::RunScene(int drawMode, uint32_t first, uint32_t firstDiffuse, uint32_t second, uint32_t secondDiffuse,
                         uint32_t expected, const char* failure, const char* notUniform) {
    D3DTestImage image;
    image.Create(kPiece, kPiece);
    int wrong = 0;
    bool uniform = true;
    try {
        CheckDXResult(mDevice->BeginScene(), "BeginScene");
        try {
            CheckDXResult(mDevice->Clear(0xFF000000), "Clear");
            mDevice->SetBlendMode(drawMode);
            image.FillRect(0, 0, kPiece, kPiece, first);
            image.DrawToDevice(*mDevice, *mTexture1, 0, 0, firstDiffuse);
            image.FillRect(0, 0, kPiece, kPiece, second);
            image.DrawToDevice(*mDevice, *mTexture1, 0, 0, secondDiffuse);
        } catch (const TestException&) {
            // The scene is closed before the error goes on, so the device is not left inside an
            // open one. The result of this call is ignored, which keeps the first error as the
            // reason.
            mDevice->EndScene();
            throw;
        }
        CheckDXResult(mDevice->EndScene(), "EndScene");
        CopyPrimaryToImage();
        wrong = mTestImage.CheckUniformColor(expected, 10, 10, uniform);
    } catch (const TestException& error) {
        mFailureReason = error.what();
        return false;
    }
    if (wrong > 0) {
        mFailureReason = failure;
        return false;
    }
    if (!uniform)
        mWarning = notUniform;
    return true;
}

// Draw modes of the device: 0 blends by source alpha, 1 adds source alpha times the source.
bool D3DTester::TestAlphaBlend() {
    // Half transparent red over blue: alpha 0x80 is 128 / 255, so red comes to 128 and blue to
    // 127, within the tolerance of 0x7F007F.
    return RunScene(0, 0xFF0000FF, kWhite, 0x80FF0000, kWhite, 0xFF7F007F, "Alpha blend Not Supported",
                    "Alpha blend test not uniform.");
}

bool D3DTester::TestAdditiveBlend() {
    return RunScene(1, 0xFF404040, kWhite, 0xFF404040, kWhite, 0xFF808080, "Additive blend not supported.",
                    "Additive blend test not uniform.");
}

bool D3DTester::TestAlphaAddBlend() {
    // The second layer is 0x80 at half alpha, which adds about 0x40 to the 0x40 below.
    return RunScene(1, 0xFF404040, kWhite, 0x80808080, kWhite, 0xFF808080, "AlphaAdd blend not supported.",
                    "AlphaAdd blend test not uniform.");
}

bool D3DTester::TestAlphaModulate() {
    // The red texture is opaque and its half transparency comes from the vertex colour, so the
    // result matches that of TestAlphaBlend only if the device multiplies the two alphas.
    return RunScene(0, 0xFF0000FF, kWhite, 0xFFFF0000, 0x80FFFFFF, 0xFF7F007F, "AlphaModulated blend not supported.",
                    "AlphaModulated blend test not uniform.");
}

bool D3DTester::TestClipping() {
    D3DTestImage bands;
    bands.Create(kPiece, kPiece);
    bands.MakeVerticalBands();
    try {
        CheckDXResult(mDevice->BeginScene(), "BeginScene");
        try {
            CheckDXResult(mDevice->Clear(0xFF000000), "Clear");
            mDevice->SetBlendMode(0);
            // Moved two pixels up and left, the 64-wide image covers columns 0 to 61, hence the 62
            // x 62 check. The even shift keeps black on even columns. A mismatch is just a
            // warning.
            bands.DrawToDevice(*mDevice, *mTexture1, -2, -2, kWhite);
        } catch (const TestException&) {
            mDevice->EndScene();
            throw;
        }
        CheckDXResult(mDevice->EndScene(), "EndScene");
        CopyPrimaryToImage();
    } catch (const TestException& error) {
        mFailureReason = error.what();
        return false;
    }
    if (mTestImage.CountAlternatingColorErrors(62, 62, 0, 0) > 0)
        mWarning = "Clip problem detected.";
    return true;
}

bool D3DTester::RunTests() {
    // Stops at the first failing test, so mFailureReason names that one.
    return TestAlphaBlend() && TestAdditiveBlend() && TestAlphaAddBlend() && TestAlphaModulate() && TestClipping();
}

// With mUseRegistry set, app must not be null, because the registry calls go through it.
void D3DTester::TestD3D(KavoAppBase* app, Window* window) {
    mApp = app;
    // A played demo tests nothing: its recorded results stand.
    if (app == nullptr || !app->mPlayingDemo) {
        mResultsChanged = false;
        if (Init(window)) {
            RunTests();
        } else if (mUseRegistry && !mResultsChanged) {
            // Reached when Init stopped without marking a change: on a stored pass or too little
            // video memory. Whether a reason text was already stored decides mNewResults, and the
            // results are then written again.
            std::string stored;
            mNewResults = !ReadStoredString("FailureReason", stored);
            mResultsChanged = true;
        }
        if (mResultsChanged && mUseRegistry)
            WriteCachedResults();
        Release();
    }
    if (app != nullptr) {
        // The sync runs whether or not tests were made, so normal runs and demo playback make the
        // same three calls in the same order.
        app->DemoSyncString(mFailureReason);
        app->DemoSyncString(mWarning);
        app->DemoSyncBool(mNewResults);
    }
}

} // namespace Kavo
