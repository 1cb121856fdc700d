#pragma once
// One tracker module rendered by libxmp at the mixer's rate, stereo 16-bit.
// libxmp's header stays inside this file's source.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::audio {

class MusicModule {
public:
    // Null when libxmp does not recognise the data. The data is copied.
    static std::unique_ptr<MusicModule> load(const uint8_t* data, size_t size);
    ~MusicModule();
    MusicModule(const MusicModule&) = delete;
    MusicModule& operator=(const MusicModule&) = delete;

    // Back to order 0, row 0, with tempo and loop count reset.
    void restart();
    // False when the order is outside the module's order list.
    bool set_position(int order, int row);
    void position(int& order, int& row) const;
    // Fills `frames` stereo frames (silence past the end); false once a module
    // that does not loop has ended. Allocates nothing.
    bool render(int16_t* out, size_t frames, bool loop);

private:
    explicit MusicModule(void* context) : context_(context) {}
    void* context_;
};

} // namespace platform::audio
