/*
 * Presents a music backend through BASS-style entry points, with one reference-counted object for
 * all callers. Most methods forward a channel, music or stream handle straight to the backend,
 * while the global volumes are remembered here because the backend takes both together. The
 * composite play calls are built from the single-step ones and depend on their order: stop,
 * position and flags come before play.
 */
#include "kavo/sound/bass_instance.h"

#include <atomic>

namespace Kavo {

namespace audio = platform::audio;

namespace {

BASS_INSTANCE* gBass = nullptr;
std::atomic<int> gBassRefCount{0};

constexpr uint32_t kConfigGlobalStreamVolume = 5;
constexpr uint32_t kConfigGlobalMusicVolume = 6;

} // namespace

BASS_INSTANCE* GetBassInstance() {
    // Counted on each call, including those that find the object already made, so every get must
    // be paired with a FreeBassInstance.
    ++gBassRefCount;
    if (gBass == nullptr)
        gBass = new BASS_INSTANCE();
    return gBass;
}

void FreeBassInstance() {
    // A release with no instance leaves the count alone; otherwise it would go negative and cancel
    // out a later get.
    if (gBass == nullptr)
        return;
    if (--gBassRefCount <= 0) {
        delete gBass;
        gBass = nullptr;
    }
}

// The backend is held by shared_ptr, so deleting this object gives up its own share and leaves the
// backend to any other holder.
BASS_INSTANCE::BASS_INSTANCE() : mBackend(audio::MusicBackend::acquire()) {}

BASS_INSTANCE::~BASS_INSTANCE() = default;

bool BASS_INSTANCE::BASS_Init(int, uint32_t, uint32_t, const void*) { return mBackend->open(); }

bool BASS_INSTANCE::BASS_Free() {
    mBackend->close();
    return true;
}

bool BASS_INSTANCE::BASS_Start() {
    mBackend->start();
    return true;
}

bool BASS_INSTANCE::BASS_Stop() {
    mBackend->stop();
    return true;
}

// One option changes one volume, but both are sent, the other with its last stored value. Option 0
// succeeds without using the value; an unknown option returns false and sends nothing.
bool BASS_INSTANCE::BASS_SetConfig(uint32_t option, uint32_t value) {
    if (option == kConfigGlobalStreamVolume)
        mStreamVolume = int(value);
    else if (option == kConfigGlobalMusicVolume)
        mMusicVolume = int(value);
    else
        return option == 0;
    mBackend->set_global_volumes(mMusicVolume, mStreamVolume);
    return true;
}

// The middle argument, the sample volume, is not used.
bool BASS_INSTANCE::BASS_SetGlobalVolumes(int musicVolume, int, int streamVolume) {
    mMusicVolume = musicVolume;
    mStreamVolume = streamVolume;
    mBackend->set_global_volumes(mMusicVolume, mStreamVolume);
    return true;
}

bool BASS_INSTANCE::BASS_ChannelStop(uint32_t handle) { return mBackend->channel_stop(handle); }

bool BASS_INSTANCE::BASS_ChannelPlay(uint32_t handle, bool restart) { return mBackend->channel_play(handle, restart); }

bool BASS_INSTANCE::BASS_ChannelPause(uint32_t handle) { return mBackend->channel_pause(handle); }

uint32_t BASS_INSTANCE::BASS_ChannelIsActive(uint32_t handle) { return mBackend->channel_is_active(handle); }

bool BASS_INSTANCE::BASS_ChannelSetAttributes(uint32_t handle, int freq, int volume, int pan) {
    return mBackend->channel_set_attributes(handle, freq, volume, pan);
}

bool BASS_INSTANCE::BASS_ChannelSetPosition(uint32_t handle, uint64_t position) {
    return mBackend->channel_set_position(handle, position);
}

bool BASS_INSTANCE::BASS_ChannelSetFlags(uint32_t handle, uint32_t flags) {
    return mBackend->channel_set_flags(handle, flags);
}

// Returns handle 0 for a file name request or a null block, the same value callers test for a
// failed load.
uint32_t BASS_INSTANCE::BASS_MusicLoad(bool mem, const void* file, uint32_t offset, uint32_t length, uint32_t flags,
                                       uint32_t) {
    if (!mem || file == nullptr)
        return 0;
    return mBackend->music_load(static_cast<const uint8_t*>(file) + offset, length, flags);
}

bool BASS_INSTANCE::BASS_MusicFree(uint32_t handle) { return mBackend->music_free(handle); }

bool BASS_INSTANCE::BASS_MusicSetAttribute(uint32_t handle, uint32_t attrib, uint32_t value) {
    return mBackend->music_set_attribute(handle, attrib, value);
}

uint32_t BASS_INSTANCE::BASS_StreamCreateFile(bool mem, const void* file, uint64_t offset, uint64_t length,
                                              uint32_t flags) {
    if (!mem || file == nullptr)
        return 0;
    return mBackend->stream_create(static_cast<const uint8_t*>(file) + offset, size_t(length), flags);
}

bool BASS_INSTANCE::BASS_StreamFree(uint32_t handle) { return mBackend->stream_free(handle); }

void BASS_INSTANCE::PlayModuleFromStart(uint32_t handle) { BASS_ChannelPlay(handle, true); }

// Plays with restart false so that the position just set is kept. The results of the four steps
// are not checked.
void BASS_INSTANCE::PlayModuleAt(uint32_t handle, int position, uint32_t flags, bool) {
    BASS_ChannelStop(handle);
    // The order in the low word with the top bit set, passed on sign-extended: the high
    // half of the 64-bit value is all ones.
    const int32_t orderPosition = int32_t(uint32_t(position & 0xFFFF) | 0x80000000u);
    BASS_ChannelSetPosition(handle, uint64_t(int64_t(orderPosition)));
    BASS_ChannelSetFlags(handle, flags);
    BASS_ChannelPlay(handle, false);
}

// Flags go first so that the loop setting is in place when the channel starts.
void BASS_INSTANCE::PlayStream(uint32_t handle, bool restart, uint32_t flags) {
    BASS_ChannelSetFlags(handle, flags);
    BASS_ChannelPlay(handle, restart);
}

void BASS_INSTANCE::ResumeChannel(uint32_t handle) { BASS_ChannelPlay(handle, false); }

// Reports success whatever the backend answers for attribute 0.
bool BASS_INSTANCE::SetModuleAmplify(uint32_t handle, int amount) {
    BASS_MusicSetAttribute(handle, 0, uint32_t(amount));
    return true;
}

} // namespace Kavo
