// Demo files from the fuzzer: the reader must accept or refuse them with a message, and replaying
// the stream (input commands and the synchronous reads that consume their own commands) must stay
// inside it and never crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input_file.h"
#include "kavo/app/kavo_app_base.h"

namespace {

const FuzzInputFile input("demo_file", "in.dmo");

// Enough updates for every command of the largest inputs the fuzzer makes.
constexpr int kMaxUpdates = 400000;

// The synchronous command due now, consumed as its caller would.
void ConsumeSynchronous(Kavo::KavoAppBase& app) {
    uint8_t bytes[16];
    uint32_t type = 0;
    uint32_t length = sizeof(bytes);
    Kavo::Buffer buffer;
    switch (app.mDemoCommand) {
    case 11: app.RegistryRead("Value", type, bytes, length); break;
    case 12: app.RegistryWrite("Value", Kavo::KavoAppBase::REG_DWORD, bytes, 4); break;
    case 15: app.ReadBufferFromFile("file", buffer); break;
    case 18: app.DemoSyncBuffer(buffer); break;
    default: app.mDemoHeaderNeeded = true; break; // a transfer's result with no transfer waiting
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool headless = setenv("VERDEL_HEADLESS", "1", 1) == 0;
    (void)headless;
    if (!input.Write(data, size))
        return 0;
    Kavo::KavoAppBase app;
    // Playback never touches the store; the key only lets the registry reads take their commands.
    app.mRegistryKey = "Fuzz";
    app.mDemoFileName = input.Path();
    std::string error;
    if (!app.ReadDemoFile(error)) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    app.mPlayingDemo = true;
    for (int update = 0; update < kMaxUpdates && !app.mShutDown; ++update) {
        if (app.mDemoHeaderNeeded && app.mDemoBuffer.AtEnd())
            break;
        app.ReplayDemoCommands();
        if (!app.mDemoHeaderNeeded && !app.mDemoShortCommand && app.mDemoCommandTime == app.mUpdateCount)
            ConsumeSynchronous(app);
        else
            ++app.mUpdateCount;
    }
    return 0;
}
