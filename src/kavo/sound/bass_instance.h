#pragma once
// The music library of the BASS music interface. Here it is our music backend,
// linked at build time, so it can never be missing; its entry points keep the
// library's names, arguments and values. Only the entry points the interface calls
// exist. One instance per process, shared through a reference count.
#include "platform/audio/music_backend.h"

#include <cstdint>
#include <memory>

namespace Kavo {

class BASS_INSTANCE {
public:
    BASS_INSTANCE();
    // Frees the library.
    virtual ~BASS_INSTANCE();
    BASS_INSTANCE(const BASS_INSTANCE&) = delete;
    BASS_INSTANCE& operator=(const BASS_INSTANCE&) = delete;

    // True when the library answers BASS_SetConfig, which ours does.
    bool mVersion2 = true;

    // Device and frequency are taken as given: the backend plays on the mixer's output.
    bool BASS_Init(int device, uint32_t freq, uint32_t flags, const void* window);
    bool BASS_Free();
    bool BASS_Start();
    bool BASS_Stop();
    // Options 5 (stream volume) and 6 (music volume), 0 to 100; the buffer length
    // (option 0) is accepted, the mixer's own buffer stays.
    bool BASS_SetConfig(uint32_t option, uint32_t value);
    bool BASS_SetGlobalVolumes(int musicVolume, int sampleVolume, int streamVolume);

    bool BASS_ChannelStop(uint32_t handle);
    bool BASS_ChannelPlay(uint32_t handle, bool restart);
    bool BASS_ChannelPause(uint32_t handle);
    // 1 playing, 3 paused, 0 stopped.
    uint32_t BASS_ChannelIsActive(uint32_t handle);
    bool BASS_ChannelSetAttributes(uint32_t handle, int freq, int volume, int pan);
    bool BASS_ChannelSetPosition(uint32_t handle, uint64_t position);
    bool BASS_ChannelSetFlags(uint32_t handle, uint32_t flags);

    // From memory only, and a module in memory needs its length: 0 reads nothing.
    uint32_t BASS_MusicLoad(bool mem, const void* file, uint32_t offset, uint32_t length, uint32_t flags,
                            uint32_t freq);
    bool BASS_MusicFree(uint32_t handle);
    bool BASS_MusicSetAttribute(uint32_t handle, uint32_t attrib, uint32_t value);
    // From memory only; the block must stay until BASS_StreamFree.
    uint32_t BASS_StreamCreateFile(bool mem, const void* file, uint64_t offset, uint64_t length, uint32_t flags);
    bool BASS_StreamFree(uint32_t handle);

    // The composite calls of the interface.
    void PlayModuleFromStart(uint32_t handle);
    void PlayModuleAt(uint32_t handle, int position, uint32_t flags, bool reset);
    void PlayStream(uint32_t handle, bool restart, uint32_t flags);
    void ResumeChannel(uint32_t handle);
    bool SetModuleAmplify(uint32_t handle, int amount);

    // What stands behind the entry points, for callers that inspect the output.
    platform::audio::MusicBackend& GetBackend() { return *mBackend; }

private:
    std::shared_ptr<platform::audio::MusicBackend> mBackend;
    int mMusicVolume = 100;
    int mStreamVolume = 100;
};

// The process's library, made on the first get; each get needs one release.
BASS_INSTANCE* GetBassInstance();
void FreeBassInstance();

} // namespace Kavo
