// A property window library for tests: it shows no window; the sets it was
// last asked to show are its selection.
#include "vexlo/properties/property_wnd_interface.h"

namespace {

class StubWindow : public tarvo::prop_wnd::PropertyWndInterface {
public:
    void release() override {}
    // Taken back when the program lets the library go: the selection goes too.
    void set_callback(tarvo::prop_wnd::PropertyWndCallback* callback) override {
        callback_ = callback;
        selection_.clear();
    }
    void show_properties(const tarvo::prop_wnd::PropertySets& sets, int, int) override { selection_ = sets; }
    const tarvo::prop_wnd::PropertySets* selected_properties() override { return &selection_; }
    void show() override {}
    void hide() override {}
    void properties_removed(tarvo::properties::Properties* set) override { std::erase(selection_, set); }
    void properties_inserted(tarvo::properties::Properties*) override {}
    void holder_registered(tarvo::properties::PropertyHolder*) override {}
    void holder_unregistered(tarvo::properties::PropertyHolder*) override {}

private:
    tarvo::prop_wnd::PropertyWndCallback* callback_ = nullptr;
    tarvo::prop_wnd::PropertySets selection_;
};

} // namespace

extern "C" __attribute__((visibility("default"))) tarvo::prop_wnd::PropertyWndInterface* property_wnd_interface() {
    static StubWindow window;
    return &window;
}
