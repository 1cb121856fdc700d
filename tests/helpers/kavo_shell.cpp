// A headless application: initialises from its command line, runs 500 updates of the main loop on
// a manual clock (sleeping moves the clock, so the run takes no real time), shuts down and prints
// the loop's statistics. The product name comes from KAVO_SHELL_PRODUCT, so that tests can make it
// a second instance of themselves.
#include <cstdio>
#include <cstdlib>

#include "kavo/app/kavo_app_base.h"
#include "platform/clock.h"
#include "platform/debug_output.h"

namespace {

class ShellApp : public Kavo::KavoAppBase {
public:
    void UpdateFrames() override {
        KavoAppBase::UpdateFrames();
        if (mUpdateCount >= 500)
            Shutdown();
    }
};

} // namespace

int main() {
    platform::ManualClock clock(uint64_t(5000) * 1000000u);
    platform::ScopedClock scopedClock(clock);
    platform::DebugOutputCapture statistics;
    {
        ShellApp app;
        if (const char* product = std::getenv("KAVO_SHELL_PRODUCT"))
            app.mProductName = product;
        app.Init();
        app.Start();
    }
    for (const std::string& line : statistics.texts())
        std::fputs(line.c_str(), stdout);
    return 0;
}
