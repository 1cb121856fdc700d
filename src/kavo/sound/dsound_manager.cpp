/*
 * Keeps the loaded sounds and the channels that play them. A load finds or frees an id, tries the
 * cached WAV, then the source formats in turn, and leaves one buffer in mBuffers. GetSoundInstance
 * then puts a new instance over that buffer into a free channel and hands out a raw pointer, while
 * mChannels keeps ownership. With no device, loads still report success and instances are silent,
 * so callers need no separate path.
 */
#include "kavo/sound/dsound_manager.h"

#include "kavo/paths.h"
#include "kavo/sound/dsound_instance.h"
#include "kavo/sound/sound_files.h"
#include "platform/clock.h"

#include <cmath>

namespace Kavo {

namespace audio = platform::audio;

DSoundManager::DSoundManager(const void* window, bool useFMod) : mUseFMod(useFMod) {
    // mBaseVolumes has no initializer in the class, so each id gets full volume here before any
    // early return.
    mBaseVolumes.fill(1.0);
    if (!window)
        return;
    std::unique_ptr<audio::SoundDevice> device;
    if (audio::SoundDevice::create(device) != audio::DS_OK)
        return;
    mDevice = std::move(device);
    // There is no FMOD library to start: MP3 files decode through our own decoder (see LoadFModSound).
    // The output format is the mixer's own (44.1 kHz, stereo, 16 bits), so there is
    // no primary buffer to set up; the priority level falls back to normal as before.
    if (mDevice->set_cooperative_level(window, audio::DSSCL_PRIORITY) != audio::DS_OK)
        mDevice->set_cooperative_level(window, audio::DSSCL_NORMAL);
}

DSoundManager::~DSoundManager() {
    // Channels go first, since an instance points at this manager and at its source buffer. Both
    // calls run before the members are destroyed; mDevice is declared after the arrays and would
    // otherwise go before them.
    ReleaseChannels();
    ReleaseSounds();
}

bool DSoundManager::Initialized() { return mDevice != nullptr; }

int DSoundManager::VolumeToDB(double volume) {
    // Logarithmic curve: 1.0 gives log10(10) - 1 = 0, 0.5 gives -605, and 0.0 gives -2333, which
    // the next line turns into -10000.
    const int db = int((std::log10(volume * 9 + 1) - 1) * 2333);
    return db < -2000 ? -10000 : db;
}

uint32_t DSoundManager::GetDataSize(int id) const { return ValidId(id) ? mDataSizes[size_t(id)] : 0; }

int DSoundManager::LoadSound(const std::string& fileName) {
    for (int id = 0; id < kMaxSounds; ++id)
        if (mFileNames[size_t(id)] == fileName)
            return id;
    // New names take ids from the top down, while GetFreeSoundId searches from 0 up. Only the
    // first free id is tried: a failed load returns -1.
    for (int id = kMaxSounds - 1; id >= 0; --id)
        if (!mBuffers[size_t(id)])
            return LoadSoundFile(id, fileName) ? id : -1;
    return -1;
}

std::string DSoundManager::CacheName(const std::string& fileName) {
    // The length test comes first so that both characters exist when they are read. A rooted name
    // or one with a drive letter gets no cache, as it could not be appended to the cache folder.
    const bool relative = fileName.size() > 2 && fileName[0] != '\\' && fileName[0] != '/' && fileName[1] != ':';
    return relative ? GetAppDataFolder() + "cached\\" + fileName + ".wav" : std::string();
}

bool DSoundManager::LoadSoundFile(int id, const std::string& fileName) {
    if (!ValidId(id))
        return false;
    // Frees the id's old buffer first. The base volume and pan of the id are left alone and carry
    // over to the new sound.
    ReleaseSound(id);
    if (!mDevice)
        return true;
    mFileNames[size_t(id)] = fileName;

    const std::string cacheName = CacheName(fileName);
    if (!cacheName.empty()) {
        if (LoadWAVSound(id, cacheName))
            return true;
        // The folder must exist before WriteCachedWAV runs at the end of this method.
        MakeDirectories(GetFileDir(cacheName));
    }
    if (LoadWAVSound(id, fileName + ".wav"))
        return true; // plain WAV files are not cached
    std::string source = fileName + ".mp3";
    bool decoded = LoadFModSound(id, source);
    if (!decoded) {
        source = fileName + ".ogg";
        decoded = LoadOGGSound(id, source);
    }
    if (!decoded) {
        source = fileName + ".au";
        decoded = LoadAUSound(id, source);
    }
    if (!decoded)
        return false;
    // The load stands whether or not the cached copy could be written.
    WriteCachedWAV(id, cacheName, source);
    return true;
}

void DSoundManager::ReleaseSound(int id) {
    if (!ValidId(id) || !mBuffers[size_t(id)])
        return;
    mBuffers[size_t(id)].reset();
    mDataSizes[size_t(id)] = 0;
    mFileNames[size_t(id)].clear();
}

void DSoundManager::SetVolume(double volume) {
    mVolume = volume;
    for (auto& channel : mChannels)
        if (channel)
            channel->RehupVolume();
}

bool DSoundManager::SetBaseVolume(int id, double baseVolume) {
    if (!ValidId(id))
        return false;
    // Read when an instance is created; instances already handed out keep the base volume they
    // were given.
    mBaseVolumes[size_t(id)] = baseVolume;
    return true;
}

bool DSoundManager::SetBasePan(int id, int basePan) {
    if (!ValidId(id))
        return false;
    mBasePans[size_t(id)] = basePan;
    return true;
}

void DSoundManager::SweepReleasedChannels() {
    for (auto& channel : mChannels)
        if (channel && channel->IsReleased())
            channel.reset();
}

SoundInstance* DSoundManager::GetSoundInstance(int id) {
    if (!ValidId(id))
        return nullptr;
    const uint32_t now = platform::tick_count();
    // Unsigned subtraction survives the counter's wrap: from 0xFFFFFF00 to 500 it gives 756, so no
    // sweep yet.
    if (uint32_t(now - mLastSweepTick) > 1000) {
        SweepReleasedChannels();
        mLastSweepTick = now;
    }
    std::unique_ptr<DSoundInstance>* free = nullptr;
    for (auto& channel : mChannels) {
        if (!channel || channel->IsReleased()) {
            channel.reset();
            free = &channel;
            break;
        }
    }
    if (!free)
        return nullptr;
    // With a device, an id without a buffer is refused; without one, the instance is made with a
    // null source.
    if (mDevice && !mBuffers[size_t(id)])
        return nullptr;
    *free = std::make_unique<DSoundInstance>(this, mDevice ? mBuffers[size_t(id)].get() : nullptr);
    DSoundInstance* instance = free->get();
    instance->SetBasePan(mBasePans[size_t(id)]);
    instance->SetBaseVolume(mBaseVolumes[size_t(id)]);
    return instance;
}

void DSoundManager::ReleaseSounds() {
    for (int id = 0; id < kMaxSounds; ++id) {
        mBuffers[size_t(id)].reset();
        mDataSizes[size_t(id)] = 0;
    }
}

void DSoundManager::ReleaseChannels() {
    for (auto& channel : mChannels)
        channel.reset();
}

double DSoundManager::GetMasterVolume() { return audio::master_volume() / 65535.0; }

void DSoundManager::SetMasterVolume(double volume) {
    // Clamped before the cast, as a negative or too large double has no defined conversion to
    // uint32_t. 0.5 becomes 32767.
    const double value = volume * 65535;
    audio::set_master_volume(value <= 0 ? 0u : value >= 65535 ? 65535u : uint32_t(value));
}

void DSoundManager::Flush() {}

void DSoundManager::SetCooperativeWindow(const void* window, bool) {
    if (mDevice)
        mDevice->set_cooperative_level(window, audio::DSSCL_NORMAL);
}

void DSoundManager::StopAllSounds() {
    for (auto& channel : mChannels) {
        if (!channel)
            continue;
        const bool autoRelease = channel->mAutoRelease;
        channel->Stop();
        channel->mAutoRelease = autoRelease;
    }
}

// Nothing is reserved: the same id comes back until a sound is loaded into it.
int DSoundManager::GetFreeSoundId() {
    for (int id = 0; id < kMaxSounds; ++id)
        if (!mBuffers[size_t(id)])
            return id;
    return -1;
}

int DSoundManager::GetNumSounds() {
    int count = 0;
    for (const auto& buffer : mBuffers)
        count += buffer ? 1 : 0;
    return count;
}

} // namespace Kavo
