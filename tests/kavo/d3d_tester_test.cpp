/*
 * Runs the 3D capability test against scripted devices, whose read-backs supply the colours that
 * the scenes are judged by, and checks the failure reason, the warning and the stored results. The
 * fixture's factory copies the fixture's settings into each new device, so a test changes those
 * fields first and then calls Run. A device hands its records to a log when it is destroyed, since
 * the tester has let go of it before the test can look. The last tests use SDL's software renderer
 * and a display that sets its 3D flag from the outcome.
 */
#include "kavo/app/d3d_tester.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "display_fixture.h"
#include "kavo/app/kavo_app_base.h"
#include "platform/video/recording_render_device.h"
#include "support/app_environment.h"
#include "support/temp_dir.h"

namespace KavoTest {
namespace {

using Kavo::D3DTester;

// A device whose read-backs show the scripted colours, one per scene; the clipping scene sees
// vertical bands when `bands` is set.
// What a scripted device left behind: the tester releases its device at the end of the test.
struct DeviceLog {
    size_t reads = 0;
    std::vector<platform::RecordingRenderDevice::Draw> draws;
    uint32_t textureFormat = 0;
};

struct ScriptedDevice : platform::RecordingRenderDevice {
    // In scene order: alpha, additive, alpha-add and alpha-modulated blend. A read past the end
    // gets the clipping picture, so a shorter list works only if the scene of its last colour
    // fails and stops the run.
    std::vector<uint32_t> colors = {0xFF7F007F, 0xFF808080, 0xFF808080, 0xFF7F007F};
    bool bands = true;
    size_t next = 0;
    DeviceLog* log = nullptr;
    uint32_t textureFormat = 0;
    std::unique_ptr<platform::RenderTexture> CreateTexture(int width, int height, uint32_t format) override {
        // Remembered here so that a test can see which format the tester settled on.
        textureFormat = format;
        return RecordingRenderDevice::CreateTexture(width, height, format);
    }
    ~ScriptedDevice() override {
        if (log == nullptr)
            return;
        // Plain assignment, so a log shared by several runs describes the device destroyed last.
        // The draws can be moved out because the base class, which holds them, is destroyed after
        // this body.
        log->reads = next;
        log->textureFormat = textureFormat;
        log->draws = std::move(draws);
    }
    platform::HRESULT ReadPixels(uint32_t* argb, int width, int height) override {
        // Past the scripted colours, odd columns are white and even ones black; without bands the
        // whole picture is black.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                argb[y * width + x] = next < colors.size()  ? colors[next]
                                      : bands && x % 2 == 1 ? 0xFFFFFFFF
                                                            : 0xFF000000;
        // Counts the read-backs and at the same time selects the picture for the next one.
        ++next;
        return platform::DD_OK;
    }
};

// Taken from a temporary device, whose null log makes its destructor return early.
const std::vector<uint32_t> kPassing = ScriptedDevice().colors;

struct D3DTesterTest : ::testing::Test {
    D3DTesterTest() {
        mTester.SetListFolder(mFolder.path());
        mTester.SetVidMemoryConstraints(6, 14);
        // A card name that raises no warning, so a warning seen in the scene tests comes from the
        // scenes.
        mTester.SetIdentity({{}, "", "NVIDIA GeForce2"});
        mTester.SetDeviceFactory([this](platform::Window*, int, int) -> std::unique_ptr<platform::RenderDevice> {
            // A null device stands for a failed creation.
            if (mNoDevice)
                return nullptr;
            auto device = std::make_unique<ScriptedDevice>();
            device->colors = mColors;
            device->caps = mCaps;
            device->bands = mBands;
            device->log = &mLog;
            return device;
        });
    }
    void Run() { mTester.TestD3D(&mApp, nullptr); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next card check reads it.
    void WriteList(const char* name, const char* text) { std::ofstream(mFolder / name) << text; }

    TempDir mFolder;
    Kavo::KavoAppBase mApp;
    D3DTester mTester;
    std::vector<uint32_t> mColors = kPassing;
    platform::DeviceCaps mCaps;
    bool mNoDevice = false;
    bool mBands = true;
    DeviceLog mLog;
};

TEST_F(D3DTesterTest, CorrectColoursPassAllFiveScenesWithNewResults) {
    Run();
    EXPECT_EQ(mTester.GetFailureReason(), "");
    EXPECT_EQ(mTester.GetWarning(), "");
    // Nothing is stored yet, so the results are always new.
    EXPECT_TRUE(mTester.HasNewResults());
    // Four blend scenes and the clipping scene, read back once each.
    EXPECT_EQ(mLog.reads, 5u);
    // Each scene draws one strip per piece: two images in the four blends, one in the clipping.
    EXPECT_EQ(mLog.draws.size(), 9u);
    // The clipping strip starts left of the target, so its first columns have to be cut off.
    EXPECT_EQ(mLog.draws.back().vertices[0].x, -2.5f);
    // Draws 0 to 7 belong to the blends, two for each, so 7 is the second image of the
    // alpha-modulated scene: white at half alpha.
    EXPECT_EQ(mLog.draws[7].vertices[0].diffuse, 0x80FFFFFFu);
}

TEST_F(D3DTesterTest, SceneFailuresStopAtTheFirstAndMinorFaultsWarn) {
    struct Case {
        std::vector<uint32_t> colors;
        bool bands;
        const char* failure;
        const char* warning;
    };
    // The colours are right up to the scene meant to fail. Against an expected 0x80, 0x40 is 64
    // off in each colour byte and fails, while 0x90 is 16 off and passes.
    const Case cases[] = {
        {{0xFF000000}, true, "Alpha blend Not Supported", ""},
        {{0xFF7F007F, 0xFF404040}, true, "Additive blend not supported.", ""},
        {{0xFF7F007F, 0xFF808080, 0xFF000000}, true, "AlphaAdd blend not supported.", ""},
        {{0xFF7F007F, 0xFF808080, 0xFF808080, 0xFFFFFFFF}, true, "AlphaModulated blend not supported.", ""},
        {kPassing, false, "", "Clip problem detected."},
        // Within the colour distance counts as right.
        {{0xFF7F007F, 0xFF909090, 0xFF808080, 0xFF7F007F}, true, "", ""},
    };
    for (const Case& c : cases) {
        mColors = c.colors;
        mBands = c.bands;
        // One tester serves all the cases, so each run has to replace the reason and the warning
        // of the run before.
        Run();
        EXPECT_EQ(mTester.GetFailureReason(), c.failure);
        EXPECT_EQ(mTester.GetWarning(), c.warning);
    }
}

// The stored results are the tester's own business: a recorded demo holds only the three results,
// which a replay, testing nothing, takes back in full.
TEST_F(D3DTesterTest, ARecordedTestKeepsItsStoredResultsOutOfTheDemo) {
    AppEnvironment environment;
    mApp.mRegistryKey = "Tarvo\\Tester";
    mApp.mRecordingDemo = true;
    // Provokes the clip warning, which gives the registry and the demo a text that can be
    // recognised.
    mBands = false;
    Run();
    ASSERT_EQ(mTester.GetWarning(), "Clip problem detected.");
    uint32_t type = 0;
    std::string version;
    EXPECT_TRUE(mApp.RegistryReadDirect("Test3D\\Version", type, version));
    EXPECT_EQ(type, Kavo::KavoAppBase::REG_DWORD);
    // The text has 22 characters; the stored string keeps its terminating zero as well, hence 23.
    EXPECT_EQ(mApp.RegistryReadStringDirect("Test3D\\Warning"), std::string("Clip problem detected.", 23));
    // Copied now, because the buffer is cleared before the replay is set up.
    const std::vector<uint8_t> stream(mApp.mDemoBuffer.GetDataPtr(),
                                      mApp.mDemoBuffer.GetDataPtr() + mApp.mDemoBuffer.GetDataLen());

    mApp.mRecordingDemo = false;
    mApp.mPlayingDemo = true;
    mApp.mDemoBuffer.Clear();
    mApp.mDemoBuffer.SetData(stream.data(), int(stream.size()));
    // Back to the first bit, where the replay has to start reading.
    mApp.mDemoBuffer.SeekFront();
    const size_t reads = mLog.reads;
    // A fresh tester without the scripted factory, so it carries nothing over from the recorded
    // run.
    D3DTester replayed;
    replayed.TestD3D(&mApp, nullptr);
    EXPECT_EQ(replayed.GetWarning(), "Clip problem detected.");
    EXPECT_TRUE(replayed.HasNewResults());
    EXPECT_EQ(mLog.reads, reads);
    // The stream is stored in whole bytes, so up to 7 padding bits may remain; 8 or more would
    // mean that recorded data was left unread.
    EXPECT_LT(mApp.mDemoBuffer.GetBitsLeft(), 8);
}

TEST_F(D3DTesterTest, SetUpFailuresBecomeTheFailureReason) {
    mNoDevice = true;
    Run();
    EXPECT_EQ(mTester.GetFailureReason(),
              std::string("DXError - CreateDevice: ") + platform::dd_result_name(platform::DDERR_UNSUPPORTED));

    mNoDevice = false;
    mTester.SetDesktopBits(24);
    Run();
    EXPECT_EQ(mTester.GetFailureReason(), "Can't test 24-bit mode.");

    // Back to a depth that can be tested, or the run would stop there again and never reach the
    // memory check.
    mTester.SetDesktopBits(32);
    // One below the minimum of 6 that the fixture sets.
    mTester.SetVideoMemory(5);
    Run();
    EXPECT_EQ(mTester.GetFailureReason(), "Not enough video memory.");
    // A run that fails during set-up still counts as a new result.
    EXPECT_TRUE(mTester.HasNewResults());

    // Takes the scripted amount away, so that the run gets as far as the texture formats.
    mTester.SetVideoMemory(std::nullopt);
    mCaps.textureFormats = platform::TEXFMT_R5G6B5;
    Run();
    EXPECT_EQ(mTester.GetFailureReason(), "A4R4G4B4 and A8R8G8B8 texture formats not supported.");

    // One of the two alpha formats is enough to pass: the missing one costs a warning, and the
    // test texture is made in the one on offer.
    mCaps.textureFormats = platform::TEXFMT_A4R4G4B4;
    Run();
    EXPECT_EQ(mTester.GetFailureReason(), "");
    EXPECT_EQ(mTester.GetWarning(), "A8R8G8B8 texture format not supported.");
    EXPECT_EQ(mLog.textureFormat, platform::TEXFMT_A4R4G4B4);
}

TEST_F(D3DTesterTest, CardChecksFollowTheDriverListsAndTheDriverYear) {
    // The folder holds no lists yet, so the built-in names decide.
    EXPECT_FALSE(mTester.IsSupportedCard("Generic VGA"));
    EXPECT_TRUE(mTester.IsSupportedCard("RADEON 9700"));
    EXPECT_TRUE(mTester.IsSupportedCard("ATI Rage Pro"));
    EXPECT_FALSE(mTester.IsSupportedCard("Matrox Millennium"));

    // A list file replaces the built-in names, which is why the RADEON accepted above is now
    // refused. Blanks around a name, empty lines and upper or lower case make no difference.
    WriteList("vhw.dat", "  matrox  \n\nNVIDIA\n");
    EXPECT_TRUE(mTester.IsSupportedCard("MATROX G400"));
    EXPECT_FALSE(mTester.IsSupportedCard("RADEON 9700"));
    // A match in this second list refuses the card, even though NVIDIA is in the first.
    WriteList("vhwb.dat", "S3\n");
    EXPECT_FALSE(mTester.IsSupportedCard("NVIDIA S3 hybrid"));

    // A driver file last changed in 2001 warns; the same card named by a listed maker does not.
    std::filesystem::remove(mFolder / "vhw.dat");
    // With both files gone the built-in names apply again, and the lower-case radeon below relies
    // on them.
    std::filesystem::remove(mFolder / "vhwb.dat");
    const std::string driver = mFolder / "old_driver.so";
    std::ofstream(driver) << "x";
    using namespace std::chrono;
    // The driver year comes from the file's modification time. A date in June falls in 2001 in
    // every time zone.
    std::filesystem::last_write_time(
        driver, file_clock::from_sys(time_point_cast<seconds>(sys_days(year_month_day(year(2001), month(6), day(1))))));
    mTester.SetIdentity({{}, driver, "Trident Blade3D"});
    Run();
    EXPECT_EQ(mTester.GetDriverYear(), 2001);
    EXPECT_EQ(mTester.GetWarning(), "Unsupported video card: Trident Blade3D");
    mTester.SetIdentity({{}, driver, "Trident radeon"});
    Run();
    EXPECT_EQ(mTester.GetWarning(), "");
}

// SDL's software renderer samples the clipped band image one texel off, so it also warns.
TEST(D3DTesterSoftwareRenderer, TheFiveScenesPassWithAWarning) {
    Kavo::KavoAppBase app;
    TempDir folder;
    D3DTester tester;
    tester.SetListFolder(folder.path());
    tester.SetDesktopBits(32);
    tester.SetVidMemoryConstraints(6, 14);
    // Without this the tester refuses a software renderer before it draws a scene.
    tester.SetAcceptSoftwareRasterizer(true);
    tester.TestD3D(&app, nullptr);
    EXPECT_EQ(tester.GetFailureReason(), "");
    EXPECT_NE(tester.GetWarning(), "");
}

// Without a window (headless) the device is SDL's software renderer, which accelerates nothing:
// the test fails at once and draws no scene, whatever the stored results said.
TEST(D3DTesterSoftwareRenderer, ARasterizerOnTheProcessorIsNoThreeDSupport) {
    DisplayFixture fixture;
    fixture.Open();
    fixture.mApp.mAutoEnable3D = true;
    TempDir folder;
    auto tester = std::make_unique<D3DTester>();
    tester->SetListFolder(folder.path());
    tester->SetDesktopBits(32);
    // Keeps stored results out of the run, so the verdict comes from the renderer alone.
    tester->SetUseRegistry(false);
    size_t devices = 0;
    tester->SetDeviceFactory([&devices](platform::Window*, int, int) {
        ++devices;
        return std::make_unique<ScriptedDevice>();
    });
    fixture.Display().SetTester(std::move(tester));
    // True says that the test ran, not that 3D passed.
    EXPECT_TRUE(fixture.Display().RunCapabilityTest(fixture.mApp.mMainWindow.get()));
    EXPECT_EQ(fixture.Display().GetTester()->GetFailureReason(),
              "No 3D acceleration: SDL software renderer draws in software.");
    // The refusal comes before the factory is asked, so no scripted device could hide it.
    EXPECT_EQ(devices, 0u);
    EXPECT_FALSE(fixture.Display().Is3D());
    EXPECT_FALSE(fixture.mApp.Is3DAccelerationSupported());
}

TEST(D3DTesterDisplay, TheCapabilityTestRunsOnceAndSetsTheThreeDFlag) {
    DisplayFixture fixture;
    fixture.Open();
    Kavo::DDInterface& display = fixture.Display();
    EXPECT_FALSE(display.RunCapabilityTest(nullptr)); // nobody asked for it
    EXPECT_FALSE(fixture.mApp.Is3DAccelerationSupported()); // untested

    // This setting is what asks for the test; without it the call above returned false.
    fixture.mApp.mAutoEnable3D = true;
    TempDir folder;
    auto tester = std::make_unique<D3DTester>();
    tester->SetListFolder(folder.path());
    tester->SetDesktopBits(32);
    tester->SetIdentity({{}, "", "NVIDIA GeForce2"});
    tester->SetDeviceFactory([](platform::Window*, int, int) { return std::make_unique<ScriptedDevice>(); });
    // The display takes ownership, so the tester has to be fully set up by now.
    display.SetTester(std::move(tester));
    EXPECT_TRUE(display.RunCapabilityTest(nullptr));
    EXPECT_TRUE(display.Is3D());
    EXPECT_TRUE(fixture.mApp.Is3DAccelerationRecommended());
    // The result of the first run stands, so this call tests nothing.
    EXPECT_FALSE(display.RunCapabilityTest(nullptr));

    // New results with a warning switch 3D off, even when asked for by itself.
    auto warned = std::make_unique<D3DTester>();
    warned->SetListFolder(folder.path());
    warned->SetDesktopBits(32);
    warned->SetIdentity({{}, "", "Generic VGA"});
    warned->SetDeviceFactory([](platform::Window*, int, int) { return std::make_unique<ScriptedDevice>(); });
    // A newly set tester has not run yet, so the next call tests again.
    display.SetTester(std::move(warned));
    EXPECT_TRUE(display.RunCapabilityTest(nullptr));
    EXPECT_FALSE(display.Is3D());
    // A warning without a failure reason leaves 3D supported but no longer recommended.
    EXPECT_TRUE(fixture.mApp.Is3DAccelerationSupported());
    EXPECT_FALSE(fixture.mApp.Is3DAccelerationRecommended());
}

} // namespace
} // namespace KavoTest
