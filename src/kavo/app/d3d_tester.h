#pragma once
// Checks, once, whether the 3D path draws correctly on this machine: the adapter and its driver
// against two editable driver lists, the texture formats, and five small scenes read back and
// compared with the colours correct hardware produces.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/video/render_adapter.h"
#include "platform/video/render_device.h"

namespace platform {
class Window;
}

namespace Kavo {

class KavoAppBase;

// A 32-bit ARGB picture, rows without gaps; empty until Create.
class D3DTestImage {
public:
    virtual ~D3DTestImage() = default;
    void Create(int width, int height);
    void FillRect(int x, int y, int width, int height, uint32_t color);
    // Even columns opaque black, odd columns opaque white.
    void MakeVerticalBands();
    // Draws the image in 64 x 64 pieces through `texture` at (x, y) with the diffuse colour.
    void DrawToDevice(platform::RenderDevice& device, platform::RenderTexture& texture, int x, int y,
                      uint32_t color) const;
    // Wrong pixels of the top-left square against the colour; `uniform` tells whether all its
    // pixels equal its first one.
    int CheckUniformColor(uint32_t color, int width, int height, bool& uniform) const;
    // Wrong pixels of the top-left square against black in even and white in odd columns.
    int CountAlternatingColorErrors(int width, int height, int x, int y) const;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    uint32_t* GetBits() { return mBits.data(); }
    uint32_t GetPixel(int x, int y) const { return mBits[size_t(y) * size_t(mWidth) + size_t(x)]; }

private:
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint32_t> mBits;
};

// The sum of the squared differences of red, green and blue.
int ColorDistance(uint32_t a, uint32_t b);

class D3DTester {
public:
    class TestException : public std::exception {
    public:
        explicit TestException(std::string message) : mMessage(std::move(message)) {}
        const char* what() const noexcept override { return mMessage.c_str(); }

    private:
        std::string mMessage;
    };

    // Who the adapter is: the identifier keys the stored results.
    struct AdapterIdentity {
        std::array<uint8_t, 16> identifier{};
        std::string driver;
        std::string description;
        // The adapter rasterizes on the processor: no 3D acceleration at all.
        bool software = false;
    };

    using DeviceFactory =
        std::function<std::unique_ptr<platform::RenderDevice>(platform::Window*, int width, int height)>;

    D3DTester();
    virtual ~D3DTester();

    void SetVidMemoryConstraints(uint32_t minimumMB, uint32_t recommendedMB);
    void TestD3D(KavoAppBase* app, platform::Window* window);

    const std::string& GetFailureReason() const { return mFailureReason; }
    const std::string& GetWarning() const { return mWarning; }
    bool HasNewResults() const { return mNewResults; }
    int GetDriverYear() const { return mDriverYear; }
    const D3DTestImage& GetTestImage() const { return mTestImage; }

    // Test seams: the device the scenes draw on, the adapter (by default the window renderer's),
    // the video memory (unknown here by default, which passes), the desktop depth and the folder of
    // the driver lists.
    void SetDeviceFactory(DeviceFactory factory) { mDeviceFactory = std::move(factory); }
    void SetIdentity(AdapterIdentity identity) {
        mIdentity = std::move(identity);
        mIdentityGiven = true;
    }
    void SetVideoMemory(std::optional<uint32_t> megabytes) { mVideoMemory = megabytes; }
    void SetDesktopBits(int bits) { mDesktopBits = bits; }
    void SetListFolder(std::string folder) { mListFolder = std::move(folder); }
    void SetUseRegistry(bool use) { mUseRegistry = use; }
    // Test hook: a software rasterizer is tested like a graphics card instead of failing at once,
    // so that a machine without one can run the 3D path.
    void SetAcceptSoftwareRasterizer(bool accept) { mAcceptSoftware = accept; }

    bool IsSupportedCard(const std::string& description) const;
    static void CheckDXResult(platform::HRESULT result, const std::string& what);

private:
    bool Init(platform::Window* window);
    void Release();
    bool ReadCachedResults();
    void WriteCachedResults();
    bool ReadStoredString(const char* name, std::string& text);
    void CopyPrimaryToImage();
    bool RunTests();
    bool RunScene(int drawMode, uint32_t first, uint32_t firstDiffuse, uint32_t second, uint32_t secondDiffuse,
                  uint32_t expected, const char* failure, const char* notUniform);
    bool TestAlphaBlend();
    bool TestAdditiveBlend();
    bool TestAlphaAddBlend();
    bool TestAlphaModulate();
    bool TestClipping();

    KavoAppBase* mApp = nullptr;
    std::unique_ptr<platform::RenderDevice> mDevice;
    std::unique_ptr<platform::RenderTexture> mTexture1;
    std::unique_ptr<platform::RenderTexture> mTexture2;
    AdapterIdentity mIdentity;
    // Set by SetIdentity; otherwise every test reads the window renderer's adapter.
    bool mIdentityGiven = false;
    D3DTestImage mTestImage;
    std::string mFailureReason;
    std::string mWarning;
    uint32_t mMinVidMemory = 0;
    uint32_t mRecVidMemory = 0;
    bool mUseRegistry = true;
    bool mResultsChanged = false;
    bool mNewResults = false;
    int mDriverYear = 0;

    DeviceFactory mDeviceFactory;
    std::optional<uint32_t> mVideoMemory;
    int mDesktopBits = 32;
    std::string mListFolder = ".";
    bool mAcceptSoftware = false;
};

// The identity of a render adapter: its names, and an identifier hashed from them.
D3DTester::AdapterIdentity IdentityOf(const platform::RenderAdapter& adapter);

} // namespace Kavo
