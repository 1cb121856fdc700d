/*
 * Carries out the FSOUND and FMUSIC calls on the shared music backend. Files are read whole into
 * memory and handed over, and the sample and module handles returned are the backend's own. Sample
 * channels differ: callers use their own numbers, which mChannels maps to backend handles, so a
 * sample must be played on a number before its volume, loop mode or pause can reach it. Volumes
 * are rescaled to the backend's 0 to 100. The one process-wide object lives as long as its
 * reference count is above zero.
 */
#include "kavo/sound/fmod_instance.h"

#include "platform/file_system.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace Kavo {

namespace audio = platform::audio;

namespace {

FMOD_INSTANCE* gFMod = nullptr;
std::atomic<int> gFModRefCount{0};

// Succeeds only when the whole file was read. On failure data may already be resized, so callers
// must go by the result alone.
bool ReadDiskFile(const char* name, std::vector<uint8_t>& data) {
    if (name == nullptr)
        return false;
    const platform::FileHandle file =
        platform::create_file(name, platform::file_read, platform::Creation::open_existing);
    if (file == platform::invalid_file_handle)
        return false;
    const int64_t size = platform::file_size(file);
    bool ok = size >= 0;
    if (ok) {
        data.resize(size_t(size));
        ok = platform::read_file(file, data.data(), data.size()) == size;
    }
    platform::close_file(file);
    return ok;
}

} // namespace

// Counts every get, not just the first: after two gets, one FreeFModInstance leaves the count at 1
// and the object alive, and the second deletes it.
FMOD_INSTANCE* GetFModInstance() {
    ++gFModRefCount;
    if (gFMod == nullptr)
        gFMod = new FMOD_INSTANCE();
    return gFMod;
}

// A release with no object returns before touching the count, so it cannot go negative and spoil
// the next get.
void FreeFModInstance() {
    if (gFMod == nullptr)
        return;
    if (--gFModRefCount <= 0) {
        delete gFMod;
        gFMod = nullptr;
    }
}

FMOD_INSTANCE::FMOD_INSTANCE() : mBackend(audio::MusicBackend::acquire()) {}

FMOD_INSTANCE::~FMOD_INSTANCE() = default;

bool FMOD_INSTANCE::FSOUND_Init(int, int, unsigned) { return mBackend->open(); }

void FMOD_INSTANCE::FSOUND_Close() {
    // Forgets the channel numbers before the backend closes, so none of them leads to an old
    // handle afterwards.
    mChannels.clear();
    mBackend->close();
}

FSOUND_SAMPLE FMOD_INSTANCE::FSOUND_Sample_Load(int, const char* name, unsigned, int, int) {
    std::vector<uint8_t> data;
    if (!ReadDiskFile(name, data))
        return 0;
    return mBackend->sample_load(data.data(), data.size());
}

FSOUND_SAMPLE FMOD_INSTANCE::FSOUND_Sample_Alloc(int, int length, unsigned mode, int defFreq, int, int, int) {
    // The length is in frames, not bytes. Without FSOUND_MONO the sample is stereo, even when
    // FSOUND_STEREO is not set.
    if (length <= 0 || defFreq <= 0 || (mode & FSOUND_8BITS) != 0)
        return 0;
    const audio::MusicSampleInfo info{uint32_t(length), uint16_t((mode & FSOUND_MONO) != 0 ? 1 : 2), uint32_t(defFreq)};
    return mBackend->sample_alloc(info);
}

void FMOD_INSTANCE::FSOUND_Sample_Free(FSOUND_SAMPLE sample) { mBackend->sample_free(sample); }

bool FMOD_INSTANCE::FSOUND_Sample_Lock(FSOUND_SAMPLE sample, int offset, int length, void** ptr1, void** ptr2,
                                       unsigned* len1, unsigned* len2) {
    audio::MusicSampleInfo info;
    int16_t* data = mBackend->sample_data(sample);
    if (data == nullptr || !mBackend->sample_info(sample, info) || offset < 0 || length <= 0 || !ptr1 || !len1)
        return false;
    // Offset and length are in bytes, unlike FSOUND_Sample_GetLength. A stereo sample of 1000
    // frames has 4000 bytes, so offset 3000 with length 2000 yields a len1 of 1000.
    const size_t bytes = size_t(info.frames) * info.channels * sizeof(int16_t);
    if (size_t(offset) >= bytes)
        return false;
    *ptr1 = reinterpret_cast<uint8_t*>(data) + offset;
    *len1 = unsigned(std::min(size_t(length), bytes - size_t(offset)));
    if (ptr2)
        *ptr2 = nullptr;
    if (len2)
        *len2 = 0;
    return true;
}

bool FMOD_INSTANCE::FSOUND_Sample_Unlock(FSOUND_SAMPLE sample, void*, void*, unsigned, unsigned) {
    // The lock gave out a pointer straight into the sample's data, so there is nothing to copy
    // back; this only reports whether the sample still has data.
    return mBackend->sample_data(sample) != nullptr;
}

bool FMOD_INSTANCE::FSOUND_Sample_SetLoopPoints(FSOUND_SAMPLE sample, int loopStart, int loopEnd) {
    // Refused before the casts, which would turn -1 into 4294967295.
    if (loopStart < 0 || loopEnd < 0)
        return false;
    return mBackend->sample_set_loop_points(sample, uint32_t(loopStart), uint32_t(loopEnd));
}

unsigned FMOD_INSTANCE::FSOUND_Sample_GetLength(FSOUND_SAMPLE sample) {
    audio::MusicSampleInfo info;
    return mBackend->sample_info(sample, info) ? info.frames : 0;
}

bool FMOD_INSTANCE::FSOUND_Sample_GetDefaults(FSOUND_SAMPLE sample, int* defFreq, int* defVol, int* defPan,
                                              int* defPri) {
    audio::MusicSampleInfo info;
    if (!mBackend->sample_info(sample, info))
        return false;
    // Null outputs are skipped. Only the rate comes from the sample; the other defaults are fixed
    // values.
    if (defFreq)
        *defFreq = int(info.rate);
    if (defVol)
        *defVol = 255;
    if (defPan)
        *defPan = 128;
    if (defPri)
        *defPri = 255;
    return true;
}

unsigned FMOD_INSTANCE::FSOUND_Sample_GetMode(FSOUND_SAMPLE sample) {
    audio::MusicSampleInfo info;
    if (!mBackend->sample_info(sample, info))
        return 0;
    return FSOUND_16BITS | (info.channels == 1 ? FSOUND_MONO : FSOUND_STEREO);
}

int FMOD_INSTANCE::FSOUND_PlaySound(int channel, FSOUND_SAMPLE sample) {
    if (channel == FSOUND_FREE) {
        // Takes the lowest gap: with 0 and 2 in the map it picks 1. A stopped channel keeps its
        // entry, and so its number, until FSOUND_Close.
        channel = 0;
        while (mChannels.count(channel) != 0)
            ++channel;
    }
    if (channel < 0)
        return -1;
    // The new sound starts before the old one is dropped, so a failed play leaves the channel's
    // current sound in place.
    const audio::MusicHandle handle = mBackend->sample_play(sample);
    if (handle == 0)
        return -1;
    // try_emplace does not overwrite. When the number was in use, the entry still holds the old
    // handle, which must be freed before it is replaced or it would be lost.
    const auto [entry, added] = mChannels.try_emplace(channel, handle);
    if (!added) {
        mBackend->channel_free(entry->second);
        entry->second = handle;
    }
    return channel;
}

audio::MusicHandle FMOD_INSTANCE::GetChannelHandle(int channel) const {
    // An unknown number gives 0, the value for no handle, and the callers below pass it on to the
    // backend.
    const auto it = mChannels.find(channel);
    return it == mChannels.end() ? 0 : it->second;
}

bool FMOD_INSTANCE::FSOUND_StopSound(int channel) { return mBackend->channel_stop(GetChannelHandle(channel)); }

bool FMOD_INSTANCE::FSOUND_SetVolume(int channel, int volume) {
    // Integer scaling rounds down: 255 gives 100, 128 gives 50, and 1 or 2 give 0.
    const int scaled = std::clamp(volume, 0, 255) * 100 / 255;
    return mBackend->channel_set_attributes(GetChannelHandle(channel), audio::MUSIC_KEEP_FREQUENCY, scaled,
                                            audio::MUSIC_KEEP_PAN);
}

bool FMOD_INSTANCE::FSOUND_SetPaused(int channel, bool paused) {
    const audio::MusicHandle handle = GetChannelHandle(channel);
    if (paused)
        return mBackend->channel_pause(handle);
    // Resuming acts on a paused channel only; a stopped or playing one returns false and is not
    // started.
    return mBackend->channel_is_active(handle) == audio::MUSIC_ACTIVE_PAUSED && mBackend->channel_play(handle, false);
}

bool FMOD_INSTANCE::FSOUND_SetLoopMode(int channel, unsigned loopMode) {
    // Only the FSOUND_LOOP_NORMAL bit counts; any mode without it turns looping off.
    return mBackend->channel_set_flags(GetChannelHandle(channel),
                                       (loopMode & FSOUND_LOOP_NORMAL) != 0 ? audio::MUSIC_FLAG_LOOP : 0);
}

bool FMOD_INSTANCE::FSOUND_IsPlaying(int channel) {
    return mBackend->channel_is_active(GetChannelHandle(channel)) == audio::MUSIC_ACTIVE_PLAYING;
}

FMUSIC_MODULE FMOD_INSTANCE::FMUSIC_LoadSong(const char* name) {
    std::vector<uint8_t> data;
    if (!ReadDiskFile(name, data))
        return 0;
    // Modules start out with the loop flag set; FMUSIC_SetLooping with 0 clears it.
    return mBackend->music_load(data.data(), data.size(), audio::MUSIC_FLAG_LOOP);
}

bool FMOD_INSTANCE::FMUSIC_PlaySong(FMUSIC_MODULE module) { return mBackend->channel_play(module, true); }

bool FMOD_INSTANCE::FMUSIC_StopSong(FMUSIC_MODULE module) { return mBackend->channel_stop(module); }

bool FMOD_INSTANCE::FMUSIC_SetLooping(FMUSIC_MODULE module, signed char looping) {
    return mBackend->channel_set_flags(module, looping != 0 ? audio::MUSIC_FLAG_LOOP : 0);
}

bool FMOD_INSTANCE::FMUSIC_SetOrder(FMUSIC_MODULE module, int order) {
    // The mask keeps the order within 16 bits, so a negative number cannot overwrite the position
    // type in the higher bits; -1 becomes 65535.
    return mBackend->channel_set_position(module, audio::MUSIC_POSITION_ORDER | uint64_t(order & 0xFFFF));
}

bool FMOD_INSTANCE::FMUSIC_SetPaused(FMUSIC_MODULE module, bool pause) {
    if (pause)
        return mBackend->channel_pause(module);
    return mBackend->channel_is_active(module) == audio::MUSIC_ACTIVE_PAUSED && mBackend->channel_play(module, false);
}

bool FMOD_INSTANCE::FMUSIC_SetMasterVolume(FMUSIC_MODULE module, int volume) {
    // Modules use 256 as full volume, not 255 as samples do: 256 gives 100, 255 gives 99.
    const int scaled = std::clamp(volume, 0, 256) * 100 / 256;
    return mBackend->channel_set_attributes(module, audio::MUSIC_KEEP_FREQUENCY, scaled, audio::MUSIC_KEEP_PAN);
}

bool FMOD_INSTANCE::FMUSIC_IsPlaying(FMUSIC_MODULE module) {
    return module != 0 && mBackend->channel_is_active(module) == audio::MUSIC_ACTIVE_PLAYING;
}

} // namespace Kavo
