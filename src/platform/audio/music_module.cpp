/*
 * Plays one tracker module through a libxmp context that the object owns for its whole life.
 * load() creates the context, loads the data and starts the player, and hands out an object only
 * when all three steps have worked. render() then pulls samples while restart() and set_position()
 * move the playing point. The destructor undoes the steps in reverse order.
 */
#include "platform/audio/music_module.h"

#include "platform/audio/sound_device.h"

#include <xmp.h>

#include <algorithm>
#include <climits>

namespace platform::audio {

std::unique_ptr<MusicModule> MusicModule::load(const uint8_t* data, size_t size) {
    // libxmp takes the size as a long, so a larger one is refused before the cast below could
    // change its value.
    if (!data || size == 0 || size > size_t(LONG_MAX))
        return nullptr;
    xmp_context context = xmp_create_context();
    if (!context)
        return nullptr;
    if (xmp_load_module_from_memory(context, data, long(size)) != 0) {
        xmp_free_context(context);
        return nullptr;
    }
    if (xmp_start_player(context, int(kOutputRate), 0) != 0) {
        xmp_release_module(context);
        xmp_free_context(context);
        return nullptr;
    }
    return std::unique_ptr<MusicModule>(new MusicModule(context));
}

MusicModule::~MusicModule() {
    auto context = static_cast<xmp_context>(context_);
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
}

void MusicModule::restart() {
    auto context = static_cast<xmp_context>(context_);
    xmp_end_player(context);
    xmp_start_player(context, int(kOutputRate), 0);
    xmp_play_buffer(context, nullptr, 0, 0);
}

bool MusicModule::set_position(int order, int row) {
    auto context = static_cast<xmp_context>(context_);
    if (xmp_set_position(context, order) < 0)
        return false;
    if (row > 0)
        xmp_set_row(context, row);
    // Drop the frame already rendered for the old position.
    xmp_play_buffer(context, nullptr, 0, 0);
    return true;
}

void MusicModule::position(int& order, int& row) const {
    xmp_frame_info info;
    xmp_get_frame_info(static_cast<xmp_context>(context_), &info);
    order = info.pos;
    row = info.row;
}

bool MusicModule::render(int16_t* out, size_t frames, bool loop) {
    const int bytes = int(frames * kOutputChannels * sizeof(int16_t));
    // The last argument is the number of passes after which libxmp stops: 0 never stops it, 1 ends
    // the module after one pass. Once it reports the end, the whole block is cleared, so the
    // caller never hears stale samples.
    if (xmp_play_buffer(static_cast<xmp_context>(context_), out, bytes, loop ? 0 : 1) != 0) {
        std::fill(out, out + frames * kOutputChannels, int16_t(0));
        return false;
    }
    return true;
}

} // namespace platform::audio
