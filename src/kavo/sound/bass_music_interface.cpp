/*
 * Loads songs from the pak layer, keeps one record per song id and drives playback, volume and
 * fades through the shared BASS_INSTANCE. A record holds either a module handle or a stream
 * handle, and GetHandle picks the one in use for calls that suit both. Play and fade calls set the
 * record's volume fields and start the channel; Update then moves each running fade by one step
 * and sends the new volume. Calls with an unknown id do nothing or return false.
 */
#include "kavo/sound/bass_music_interface.h"

#include "kavo/common.h"
#include "kavo/resources/pak_interface.h"
#include "kavo/sound/bass_instance.h"
#include "kavo/sound/music_fade.h"
#include "platform/audio/sound_device.h"

#include <cstdio>

namespace Kavo {

namespace {

// Bits that are combined into the load and play flags; the ramp and position-reset bits are used
// when mVersion2 is set.
constexpr uint32_t kLoop = 4;
constexpr uint32_t kMusicRamp = 0x200;
constexpr uint32_t kMusicPosReset = 0x8000;

// Maps 0.0 to 1.0 onto 0 to 100 and truncates: 0.5 gives 50, but 0.29 gives 28 because the product
// falls just under 29.
int ToBassVolume(double volume) { return int(volume * 100); }

} // namespace

BassMusicInterface::BassMusicInterface(const void* window) : mBass(GetBassInstance()) {
    // Starting the library must not change the system's wave volume.
    const uint32_t waveVolume = platform::audio::master_volume();
    if (mBass->mVersion2) {
        mBass->BASS_Init(1, 44100, 0, window);
        mBass->BASS_SetConfig(0, 2000);
    } else {
        mBass->BASS_Init(-1, 44100, 0, window);
    }
    platform::audio::set_master_volume(waveVolume);
    mBass->BASS_Start();
    mMaxMusicVolume = 40;
    // LoadMusic passes these flags for modules; streams are created with 0 and get their loop flag
    // when played.
    mMusicLoadFlags = mBass->mVersion2 ? int(kMusicRamp | kLoop) : int(kLoop);
}

BassMusicInterface::~BassMusicInterface() {
    mBass->BASS_Stop();
    mBass->BASS_Free();
    FreeBassInstance();
}

BassMusicInfo* BassMusicInterface::Find(int songId) {
    const auto it = mMusicMap.find(songId);
    return it == mMusicMap.end() ? nullptr : &it->second;
}

const BassMusicInfo* BassMusicInterface::GetMusicInfo(int songId) const {
    const auto it = mMusicMap.find(songId);
    return it == mMusicMap.end() ? nullptr : &it->second;
}

// In BASS, a frequency of -1 and a pan of -101 mean "leave as it is", so the volume alone changes.
void BassMusicInterface::SendVolume(const BassMusicInfo& info) {
    mBass->BASS_ChannelSetAttributes(info.GetHandle(), -1, ToBassVolume(info.mVolume), -101);
}

// The extension picks the kind of handle, so a name with no dot is loaded as a module. Failure at
// any step returns false and leaves the map as it was.
bool BassMusicInterface::LoadMusic(int songId, const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : StringToLower(fileName.substr(dot + 1));

    PakFile* file = PakFOpen(fileName.c_str(), "rb");
    if (file == nullptr)
        return false;
    PakFSeek(file, 0, SEEK_END);
    const int size = PakFTell(file);
    PakFSeek(file, 0, SEEK_SET);
    if (size < 0) {
        PakFClose(file);
        return false;
    }
    auto data = std::make_unique<uint8_t[]>(size_t(size));
    const size_t read = PakFRead(data.get(), 1, size_t(size), file);
    PakFClose(file);
    // A short read is refused, so the library is not handed a partly filled block.
    if (read != size_t(size))
        return false;

    BassMusicInfo info;
    if (extension == "wav" || extension == "ogg" || extension == "mp3") {
        // The stream reads from this block while it exists. Moving the unique_ptr into the record,
        // and the record into the map, leaves the block's address unchanged; a module's block is
        // freed on return.
        info.mHStream = mBass->BASS_StreamCreateFile(true, data.get(), 0, uint64_t(size), 0);
        if (info.mHStream != 0)
            info.mStreamData = std::move(data);
    } else {
        info.mHMusic = mBass->BASS_MusicLoad(true, data.get(), 0, uint32_t(size), uint32_t(mMusicLoadFlags), 0);
    }
    if (info.GetHandle() == 0)
        return false;
    // Checked after loading, so a file that can't be loaded returns false even for an id already
    // in the map.
    if (mMusicMap.count(songId) != 0) {
        // The id keeps its first song; the new handle and its file go at once.
        if (info.mHStream != 0)
            mBass->BASS_StreamFree(info.mHStream);
        else
            mBass->BASS_MusicFree(info.mHMusic);
        return true;
    }
    mMusicMap.emplace(songId, std::move(info));
    return true;
}

void BassMusicInterface::PlayMusic(int songId, int offset, bool noLoop) {
    BassMusicInfo* info = Find(songId);
    if (info == nullptr)
        return;
    // Playing jumps to the song's cap and cancels a running fade; the volume is sent before the
    // channel starts, so the first sound is at the right level.
    info->mVolume = info->mVolumeCap;
    info->mVolumeAdd = 0.0;
    info->mStopOnFade = noLoop;
    SendVolume(*info);
    mBass->BASS_ChannelStop(info->GetHandle());
    if (info->mHMusic != 0) {
        uint32_t flags = noLoop ? 0 : kLoop;
        if (mBass->mVersion2)
            flags |= kMusicPosReset | kMusicRamp;
        mBass->PlayModuleAt(info->mHMusic, offset, flags, true);
    } else {
        // For a stream, -1 continues from where it stands and any other offset restarts it. A
        // positive offset is applied after the restart, which would otherwise undo it.
        mBass->PlayStream(info->mHStream, offset != -1, noLoop ? 0 : kLoop);
        if (offset > 0)
            mBass->BASS_ChannelSetPosition(info->mHStream, uint64_t(offset));
    }
}

// The fade starts from the current mVolume, which is 0.0 for a newly loaded or stopped song; a
// song caught halfway through a fade-out rises from the level it had reached.
void BassMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop) {
    BassMusicInfo* info = Find(songId);
    if (info == nullptr)
        return;
    info->mVolumeAdd = speed;
    info->mStopOnFade = noLoop;
    mBass->BASS_ChannelStop(info->GetHandle());
    SendVolume(*info);
    if (info->mHMusic != 0) {
        // Here -1 plays a module from its start, using the flags given at load.
        if (offset == -1) {
            mBass->PlayModuleFromStart(info->mHMusic);
        } else {
            uint32_t flags = noLoop ? 0 : kLoop;
            if (mBass->mVersion2)
                flags |= kMusicRamp;
            mBass->PlayModuleAt(info->mHMusic, offset, flags, true);
        }
    } else {
        mBass->PlayStream(info->mHStream, offset != -1, noLoop ? 0 : kLoop);
        if (offset > 0)
            mBass->BASS_ChannelSetPosition(info->mHStream, uint64_t(offset));
    }
}

void BassMusicInterface::FadeOut(int songId, bool stopSong, double speed) {
    BassMusicInfo* info = Find(songId);
    if (info == nullptr)
        return;
    // A song at volume 0 has nothing to fade, so its step is left alone, though the stop choice is
    // still recorded.
    if (info->mVolume != 0.0)
        info->mVolumeAdd = -speed;
    info->mStopOnFade = stopSong;
}

void BassMusicInterface::FadeOutAll(bool stopSong, double speed) { FadeOutAllSongs(mMusicMap, stopSong, speed); }

// Fade speed depends on how often this is called, since the step is per call and not per second.
// Songs with a step of 0 are skipped.
void BassMusicInterface::Update() {
    for (auto& [id, info] : mMusicMap) {
        if (info.mVolumeAdd == 0.0)
            continue;
        if (StepMusicFade(info) && info.mStopOnFade)
            mBass->BASS_ChannelStop(info.GetHandle());
        SendVolume(info);
    }
}

void BassMusicInterface::StopMusic(int songId) {
    BassMusicInfo* info = Find(songId);
    if (info == nullptr)
        return;
    // Zeroed in the record without being sent, so that a later FadeIn climbs from silence.
    info->mVolume = 0.0;
    mBass->BASS_ChannelStop(info->GetHandle());
}

void BassMusicInterface::StopAllMusic() {
    for (auto& [id, info] : mMusicMap) {
        info.mVolume = 0.0;
        mBass->BASS_ChannelStop(info.GetHandle());
    }
}

void BassMusicInterface::PauseMusic(int songId) {
    if (BassMusicInfo* info = Find(songId))
        mBass->BASS_ChannelPause(info->GetHandle());
}

void BassMusicInterface::ResumeMusic(int songId) {
    if (BassMusicInfo* info = Find(songId))
        mBass->ResumeChannel(info->GetHandle());
}

void BassMusicInterface::PauseAllMusic() {
    for (auto& [id, info] : mMusicMap)
        if (mBass->BASS_ChannelIsActive(info.GetHandle()) == platform::audio::MUSIC_ACTIVE_PLAYING)
            mBass->BASS_ChannelPause(info.GetHandle());
}

// Tests for paused, not merely silent, so stopped songs stay stopped. Songs paused one by one
// through PauseMusic are resumed too.
void BassMusicInterface::ResumeAllMusic() {
    for (auto& [id, info] : mMusicMap)
        if (mBass->BASS_ChannelIsActive(info.GetHandle()) == platform::audio::MUSIC_ACTIVE_PAUSED)
            mBass->ResumeChannel(info.GetHandle());
}

void BassMusicInterface::UnloadMusic(int songId) {
    if (Find(songId) == nullptr)
        return;
    StopMusic(songId);
    // StopMusic may be overridden; look the record up again.
    const auto it = mMusicMap.find(songId);
    if (it == mMusicMap.end())
        return;
    // The handle must be freed before the record is erased, because erasing frees the block that
    // the stream reads.
    if (it->second.mHStream != 0)
        mBass->BASS_StreamFree(it->second.mHStream);
    else if (it->second.mHMusic != 0)
        mBass->BASS_MusicFree(it->second.mHMusic);
    mMusicMap.erase(it); // the stream's file goes with its record
}

// Same order as for a single song: stop, free the handles, then clear the map and with it the
// streams' blocks.
void BassMusicInterface::UnloadAllMusic() {
    StopAllMusic();
    for (auto& [id, info] : mMusicMap) {
        if (info.mHStream != 0)
            mBass->BASS_StreamFree(info.mHStream);
        else if (info.mHMusic != 0)
            mBass->BASS_MusicFree(info.mHMusic);
    }
    mMusicMap.clear();
}

// Sets the level directly, without comparing it to the cap; a running fade goes on from the new
// value.
void BassMusicInterface::SetSongVolume(int songId, double volume) {
    BassMusicInfo* info = Find(songId);
    if (info == nullptr)
        return;
    info->mVolume = volume;
    SendVolume(*info);
}

void BassMusicInterface::SetSongMaxVolume(int songId, double volume) {
    BassMusicInfo* info = Find(songId);
    if (info == nullptr)
        return;
    info->mVolumeCap = volume;
    // A lower cap pulls the volume down, but a higher one doesn't raise it: at 0.8, a cap of 0.5
    // gives 0.5, and a later cap of 1.0 leaves it there.
    info->mVolume = std::min(info->mVolume, volume);
    SendVolume(*info);
}

bool BassMusicInterface::IsPlaying(int songId) {
    BassMusicInfo* info = Find(songId);
    return info != nullptr && mBass->BASS_ChannelIsActive(info->GetHandle()) == platform::audio::MUSIC_ACTIVE_PLAYING;
}

void BassMusicInterface::SetVolume(double volume) {
    if (mBass->mVersion2) {
        mBass->BASS_SetConfig(6, uint32_t(ToBassVolume(volume)));
        mBass->BASS_SetConfig(5, uint32_t(ToBassVolume(volume)));
    } else {
        // The older interface scales by mMaxMusicVolume: at 40, a volume of 0.5 sends 20 for all
        // three parts.
        const int v = int(mMaxMusicVolume * volume);
        mBass->BASS_SetGlobalVolumes(v, v, v);
    }
}

void BassMusicInterface::SetMusicAmplify(int songId, double amp) {
    if (BassMusicInfo* info = Find(songId))
        mBass->SetModuleAmplify(info->GetHandle(), int(amp * 100));
}

} // namespace Kavo
