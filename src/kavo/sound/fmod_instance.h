#pragma once
// The FMOD library of the FMOD music interface. Here it is our music backend,
// linked at build time, so it can never be missing; its entry points keep the
// library's names, arguments and values (sample volumes 0 to 255, module master
// volumes 0 to 256, sample channels numbered by the caller). Only the entry points
// the music interface and its start-up call exist; the application's use-FMOD
// setting stays off, so nothing in the program takes this road. One instance per
// process, shared through a reference count.
#include "platform/audio/music_backend.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Kavo {

// Opaque handles; 0 is none.
using FSOUND_SAMPLE = uint32_t;
using FMUSIC_MODULE = uint32_t;

constexpr unsigned FSOUND_LOOP_OFF = 0x01;
constexpr unsigned FSOUND_LOOP_NORMAL = 0x02;
constexpr unsigned FSOUND_8BITS = 0x08;
constexpr unsigned FSOUND_16BITS = 0x10;
constexpr unsigned FSOUND_MONO = 0x20;
constexpr unsigned FSOUND_STEREO = 0x40;
constexpr int FSOUND_FREE = -1;

class FMOD_INSTANCE {
public:
    FMOD_INSTANCE();
    // Frees the library.
    virtual ~FMOD_INSTANCE();
    FMOD_INSTANCE(const FMOD_INSTANCE&) = delete;
    FMOD_INSTANCE& operator=(const FMOD_INSTANCE&) = delete;

    // The backend mixes at the mixer's rate with as many channels as it is given.
    bool FSOUND_Init(int mixRate, int maxChannels, unsigned flags);
    void FSOUND_Close();

    // Reads a WAV or Ogg Vorbis file from disk (not from the pak archives).
    FSOUND_SAMPLE FSOUND_Sample_Load(int index, const char* name, unsigned mode, int offset, int length);
    // 16-bit samples only.
    FSOUND_SAMPLE FSOUND_Sample_Alloc(int index, int length, unsigned mode, int defFreq, int defVol, int defPan,
                                      int defPri);
    void FSOUND_Sample_Free(FSOUND_SAMPLE sample);
    // One region: the second pointer is always null.
    bool FSOUND_Sample_Lock(FSOUND_SAMPLE sample, int offset, int length, void** ptr1, void** ptr2, unsigned* len1,
                            unsigned* len2);
    bool FSOUND_Sample_Unlock(FSOUND_SAMPLE sample, void* ptr1, void* ptr2, unsigned len1, unsigned len2);
    bool FSOUND_Sample_SetLoopPoints(FSOUND_SAMPLE sample, int loopStart, int loopEnd);
    unsigned FSOUND_Sample_GetLength(FSOUND_SAMPLE sample);
    bool FSOUND_Sample_GetDefaults(FSOUND_SAMPLE sample, int* defFreq, int* defVol, int* defPan, int* defPri);
    unsigned FSOUND_Sample_GetMode(FSOUND_SAMPLE sample);

    // Plays the sample on the numbered channel (FSOUND_FREE: the first unused
    // number from 0); the channel number, or -1.
    int FSOUND_PlaySound(int channel, FSOUND_SAMPLE sample);
    bool FSOUND_StopSound(int channel);
    bool FSOUND_SetVolume(int channel, int volume);
    bool FSOUND_SetPaused(int channel, bool paused);
    bool FSOUND_SetLoopMode(int channel, unsigned loopMode);
    bool FSOUND_IsPlaying(int channel);

    // Reads a tracker module from disk (not from the pak archives).
    FMUSIC_MODULE FMUSIC_LoadSong(const char* name);
    bool FMUSIC_PlaySong(FMUSIC_MODULE module);
    bool FMUSIC_StopSong(FMUSIC_MODULE module);
    // Any non-zero value loops.
    bool FMUSIC_SetLooping(FMUSIC_MODULE module, signed char looping);
    bool FMUSIC_SetOrder(FMUSIC_MODULE module, int order);
    bool FMUSIC_SetPaused(FMUSIC_MODULE module, bool pause);
    bool FMUSIC_SetMasterVolume(FMUSIC_MODULE module, int volume);
    bool FMUSIC_IsPlaying(FMUSIC_MODULE module);

    platform::audio::MusicBackend& GetBackend() { return *mBackend; }
    // The backend channel behind a sample channel number, 0 when none.
    platform::audio::MusicHandle GetChannelHandle(int channel) const;

private:
    std::shared_ptr<platform::audio::MusicBackend> mBackend;
    std::map<int, platform::audio::MusicHandle> mChannels;
};

// The process's library, made on the first get; each get needs one release.
FMOD_INSTANCE* GetFModInstance();
void FreeFModInstance();

} // namespace Kavo
