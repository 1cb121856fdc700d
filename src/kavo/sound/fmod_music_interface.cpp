/*
 * Plays songs by id, each backed by either a tracker module or a decoded sample. A non-zero
 * mHMusic marks a module and decides which family of library calls is used; for a sample the song
 * id itself serves as the channel number. A song must be loaded before the other calls have an
 * effect on it, as unknown ids are ignored. Fades are only recorded by FadeIn and FadeOut and
 * advance in Update, and volume changes reach the library through SendVolume.
 */
#include "kavo/sound/fmod_music_interface.h"

#include "kavo/paths.h"
#include "kavo/sound/music_fade.h"
#include "kavo/sound/sound_files.h"

#include <cstring>
#include <ostream>

namespace Kavo {

namespace {

// Writes the low 16 bits, low byte first as WAV requires, whatever the byte order of the machine.
void PutWavU16(std::ostream& out, uint32_t v) {
    const char bytes[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
    out.write(bytes, 2);
}

// Low byte first as well: 44100 is 0xAC44 and goes out as 44 AC 00 00.
void PutWavU32(std::ostream& out, uint32_t v) {
    const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
    out.write(bytes, 4);
}

} // namespace

// Takes one reference on the shared library, which the destructor gives back.
FModMusicInterface::FModMusicInterface(const void*) : mFMod(GetFModInstance()) {}

FModMusicInterface::~FModMusicInterface() { FreeFModInstance(); }

// The pointer leads into the map entry, so changes through it are kept. Null means the id was not
// loaded.
FModMusicInfo* FModMusicInterface::Find(int songId) {
    const auto it = mMusicMap.find(songId);
    return it == mMusicMap.end() ? nullptr : &it->second;
}

const FModMusicInfo* FModMusicInterface::GetMusicInfo(int songId) const {
    const auto it = mMusicMap.find(songId);
    return it == mMusicMap.end() ? nullptr : &it->second;
}

// Combines the master volume, the song's own volume and the scale for its kind, and cuts the
// product to a whole number. With both volumes at 0.5 and a scale of 128, a module is sent 32,
// which FMUSIC_SetMasterVolume turns into 12 of 100.
void FModMusicInterface::SendVolume(int songId, const FModMusicInfo& info) {
    if (info.mHMusic != 0)
        mFMod->FMUSIC_SetMasterVolume(info.mHMusic, int(mMasterVolume * info.mVolume * mMusicVolumeScale));
    else
        mFMod->FSOUND_SetVolume(songId, int(mMasterVolume * info.mVolume * mSampleVolumeScale));
}

FSOUND_SAMPLE FModMusicInterface::LoadCachedSample(const std::string& fileName) {
    const std::string cacheName = GetAppDataFolder() + "cached\\" + GetFileName(fileName, true) + ".wav";
    MakeDirectories(GetFileDir(cacheName));
    // A cached copy that loads is used as it is, and the .ogg file is not opened.
    FSOUND_SAMPLE sample = mFMod->FSOUND_Sample_Load(-1, cacheName.c_str(), 0, 0, 0);
    if (sample != 0)
        return sample;
    sample = mFMod->FSOUND_Sample_Load(-1, (fileName + ".ogg").c_str(), 0, 0, 0);
    if (sample == 0)
        return 0;

    const unsigned mode = mFMod->FSOUND_Sample_GetMode(sample);
    int rate = 0;
    mFMod->FSOUND_Sample_GetDefaults(sample, &rate, nullptr, nullptr, nullptr);
    const uint32_t channels = (mode & FSOUND_MONO) != 0 ? 1 : 2;
    const uint32_t bits = (mode & FSOUND_8BITS) != 0 ? 8 : 16;
    // Bytes per frame: 16-bit stereo gives 2 * 16 / 8 = 4, so 44100 frames make a dataSize of
    // 176400.
    const uint32_t blockAlign = channels * bits / 8;
    const uint32_t dataSize = mFMod->FSOUND_Sample_GetLength(sample) * blockAlign;
    void* ptr1 = nullptr;
    void* ptr2 = nullptr;
    unsigned len1 = 0, len2 = 0;
    if (mFMod->FSOUND_Sample_Lock(sample, 0, int(dataSize), &ptr1, &ptr2, &len1, &len2)) {
        // A cache that cannot be written leaves the song playable; it is decoded again next run.
        WriteSoundFile(cacheName, [&](std::ostream& out) {
            out.write("RIFF", 4);
            // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format
            // chunk and 8 for the data chunk's header make 36, plus the samples.
            PutWavU32(out, dataSize + 36);
            out.write("WAVEfmt ", 8);
            // A plain PCM format chunk has 16 bytes, and format tag 1 stands for PCM. The fields
            // after it must keep this order and width.
            PutWavU32(out, 16);
            PutWavU16(out, 1);
            PutWavU16(out, channels);
            PutWavU32(out, uint32_t(rate));
            // Bytes per second: 4 * 44100 = 176400 for 16-bit stereo.
            PutWavU32(out, blockAlign * uint32_t(rate));
            PutWavU16(out, blockAlign);
            PutWavU16(out, bits);
            out.write("data", 4);
            PutWavU32(out, dataSize);
            // Bounded by the locked length, so the write cannot run past the region the lock gave
            // out.
            out.write(static_cast<const char*>(ptr1), std::streamsize(std::min<uint32_t>(dataSize, len1)));
            return bool(out);
        });
        mFMod->FSOUND_Sample_Unlock(sample, ptr1, ptr2, len1, len2);
    }
    return sample;
}

bool FModMusicInterface::LoadSample(int songId, const std::string& fileName, bool loop) {
    const FSOUND_SAMPLE sample = LoadCachedSample(fileName);
    if (sample == 0)
        return false;
    FModMusicInfo info;
    info.mHSample = sample;
    // Only remembered here; the loop mode belongs to a channel and is set once PlayMusic or FadeIn
    // has started one.
    info.mRepeats = loop;
    mMusicMap.emplace(songId, info);
    return true;
}

// Copies intro and loop part into one new sample, so the song runs from one into the other on a
// single channel without a second play call.
bool FModMusicInterface::LoadSampleWithIntro(int songId, const std::string& introName, const std::string& loopName,
                                             bool loop) {
    const FSOUND_SAMPLE intro = LoadCachedSample(introName);
    const FSOUND_SAMPLE body = LoadCachedSample(loopName);
    // A failed join frees the parts it loaded.
    const auto freeParts = [&] {
        if (intro != 0)
            mFMod->FSOUND_Sample_Free(intro);
        if (body != 0)
            mFMod->FSOUND_Sample_Free(body);
        return false;
    };
    // Both parts are loaded before this check, so one may be valid while the other is not;
    // freeParts releases whichever was loaded.
    if (intro == 0 || body == 0)
        return freeParts();
    int introRate = 0, bodyRate = 0;
    mFMod->FSOUND_Sample_GetDefaults(intro, &introRate, nullptr, nullptr, nullptr);
    mFMod->FSOUND_Sample_GetDefaults(body, &bodyRate, nullptr, nullptr, nullptr);
    const unsigned mode = mFMod->FSOUND_Sample_GetMode(intro);
    const unsigned introLength = mFMod->FSOUND_Sample_GetLength(intro);
    const unsigned bodyLength = mFMod->FSOUND_Sample_GetLength(body);
    // The frames are copied without conversion, so a part with another rate, channel count or
    // sample width would play wrongly. 44100 against 22050 is refused.
    if (introRate != bodyRate || mode != mFMod->FSOUND_Sample_GetMode(body))
        return freeParts();

    const FSOUND_SAMPLE sample = mFMod->FSOUND_Sample_Alloc(-1, int(introLength + bodyLength),
                                                            mode | FSOUND_LOOP_NORMAL, introRate, 255, 128, 0);
    // Lengths are in frames but locks count bytes; 16-bit stereo has 4 bytes per frame.
    const unsigned frameSize = ((mode & FSOUND_MONO) != 0 ? 1 : 2) * ((mode & FSOUND_8BITS) != 0 ? 1 : 2);
    void* dest = nullptr;
    void* dest2 = nullptr;
    unsigned destLength = 0, destLength2 = 0;
    if (mFMod->FSOUND_Sample_Lock(sample, 0, int((introLength + bodyLength) * frameSize), &dest, &dest2, &destLength,
                                  &destLength2)) {
        // Copies one part to byte offset at, limited to what the part's lock gave and the room
        // left in the joined sample.
        const auto copyInto = [&](FSOUND_SAMPLE part, unsigned length, unsigned at) {
            void* src = nullptr;
            void* src2 = nullptr;
            unsigned srcLength = 0, srcLength2 = 0;
            if (!mFMod->FSOUND_Sample_Lock(part, 0, int(length * frameSize), &src, &src2, &srcLength, &srcLength2))
                return;
            std::memcpy(static_cast<uint8_t*>(dest) + at, src, std::min(srcLength, destLength - at));
            mFMod->FSOUND_Sample_Unlock(part, src, src2, srcLength, srcLength2);
        };
        copyInto(intro, introLength, 0);
        // The body starts right behind the intro: 1000 intro frames of 4 bytes put it at byte
        // 4000.
        copyInto(body, bodyLength, introLength * frameSize);
        mFMod->FSOUND_Sample_Unlock(sample, dest, dest2, destLength, destLength2);
    }
    // The joined sample has its own copy of the data, so the parts are no longer needed.
    mFMod->FSOUND_Sample_Free(intro);
    mFMod->FSOUND_Sample_Free(body);
    mFMod->FSOUND_Sample_SetLoopPoints(sample, int(introLength), int(bodyLength));
    FModMusicInfo info;
    info.mHSample = sample;
    info.mRepeats = loop;
    mMusicMap.emplace(songId, info);
    return true;
}

bool FModMusicInterface::LoadMusic(int songId, const std::string& fileName) {
    // The name is used as given: no extension is added and no cached copy is made, unlike for
    // samples.
    const FMUSIC_MODULE module = mFMod->FMUSIC_LoadSong(fileName.c_str());
    if (module == 0)
        return false;
    FModMusicInfo info;
    info.mHMusic = module;
    mMusicMap.emplace(songId, info);
    return true;
}

void FModMusicInterface::PlayMusic(int songId, int offset, bool noLoop) {
    FModMusicInfo* info = Find(songId);
    if (info == nullptr)
        return;
    // Starts at the song's full level and cancels a running fade; with mVolumeAdd at 0 Update
    // skips the song.
    info->mVolume = info->mVolumeCap;
    info->mVolumeAdd = 0.0;
    if (info->mHMusic != 0) {
        SendVolume(songId, *info);
        mFMod->FMUSIC_SetLooping(info->mHMusic, noLoop ? 1 : 2);
        mFMod->FMUSIC_PlaySong(info->mHMusic);
        mFMod->FMUSIC_SetOrder(info->mHMusic, offset);
    } else {
        // Playing comes first because it puts a new handle behind the channel number; a loop mode
        // or volume sent earlier would miss the new sound. The song id must not be negative: -1 is
        // FSOUND_FREE and would pick some other channel. The offset is not used for samples.
        mFMod->FSOUND_PlaySound(songId, info->mHSample);
        mFMod->FSOUND_SetLoopMode(songId, info->mRepeats ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF);
        SendVolume(songId, *info);
    }
}

void FModMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop) {
    FModMusicInfo* info = Find(songId);
    if (info == nullptr)
        return;
    // The volume is not reset, so the fade goes on from the current level, such as partway through
    // a fade-out.
    info->mVolumeAdd = speed;
    if (info->mHMusic != 0) {
        SendVolume(songId, *info);
        mFMod->FMUSIC_SetLooping(info->mHMusic, noLoop ? 1 : 2);
        // A song that is already playing is not started again; only its fade changes.
        if (!mFMod->FMUSIC_IsPlaying(info->mHMusic))
            mFMod->FMUSIC_PlaySong(info->mHMusic);
        // -1 keeps the current position. Passed on, it would be masked to order 65535.
        if (offset != -1)
            mFMod->FMUSIC_SetOrder(info->mHMusic, offset);
    } else {
        if (!mFMod->FSOUND_IsPlaying(songId)) {
            mFMod->FSOUND_PlaySound(songId, info->mHSample);
            mFMod->FSOUND_SetLoopMode(songId, info->mRepeats ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF);
        }
        // Sent after a possible FSOUND_PlaySound, so that it reaches the new channel.
        SendVolume(songId, *info);
    }
}

void FModMusicInterface::FadeOut(int songId, bool stopSong, double speed) {
    FModMusicInfo* info = Find(songId);
    if (info == nullptr)
        return;
    // Speed is given as a positive number and negated here. Nothing is sent to the library until
    // the next Update.
    info->mVolumeAdd = -speed;
    info->mStopOnFade = stopSong;
}

void FModMusicInterface::FadeOutAll(bool stopSong, double speed) { FadeOutAllSongs(mMusicMap, stopSong, speed); }

void FModMusicInterface::Update() {
    for (auto& [id, info] : mMusicMap) {
        // Songs without a fade are skipped, so they cost no library calls.
        if (info.mVolumeAdd == 0.0)
            continue;
        if (StepMusicFade(info) && info.mStopOnFade) {
            if (info.mHMusic != 0)
                mFMod->FMUSIC_StopSong(info.mHMusic);
            else
                mFMod->FSOUND_StopSound(id);
        }
        SendVolume(id, info);
    }
}

void FModMusicInterface::StopMusic(int songId) {
    FModMusicInfo* info = Find(songId);
    if (info == nullptr)
        return;
    // A later FadeIn therefore starts from silence, while PlayMusic goes back to mVolumeCap.
    info->mVolume = 0.0;
    if (info->mHMusic != 0)
        mFMod->FMUSIC_StopSong(info->mHMusic);
    else
        mFMod->FSOUND_StopSound(songId);
}

void FModMusicInterface::StopAllMusic() {
    for (auto& [id, info] : mMusicMap)
        StopMusic(id);
}

// Pausing leaves the fade fields alone, so Update keeps moving a fade along while the song is
// paused.
void FModMusicInterface::PauseMusic(int songId) {
    FModMusicInfo* info = Find(songId);
    if (info == nullptr)
        return;
    if (info->mHMusic != 0)
        mFMod->FMUSIC_SetPaused(info->mHMusic, true);
    else
        mFMod->FSOUND_SetPaused(songId, true);
}

// Acts only on a paused song; one that was stopped is not started by it.
void FModMusicInterface::ResumeMusic(int songId) {
    FModMusicInfo* info = Find(songId);
    if (info == nullptr)
        return;
    if (info->mHMusic != 0)
        mFMod->FMUSIC_SetPaused(info->mHMusic, false);
    else
        mFMod->FSOUND_SetPaused(songId, false);
}

void FModMusicInterface::SetSongVolume(int songId, double volume) {
    FModMusicInfo* info = Find(songId);
    if (info == nullptr)
        return;
    // Changes the current level but not mVolumeCap, so the next PlayMusic drops this value. A
    // running fade goes on from it.
    info->mVolume = volume;
    SendVolume(songId, *info);
}

void FModMusicInterface::SetVolume(double volume) {
    // Stored before the loop because SendVolume reads it. Samples not yet played have no channel
    // to receive it and get it when they start.
    mMasterVolume = volume;
    for (auto& [id, info] : mMusicMap)
        SendVolume(id, info);
}

bool FModMusicInterface::IsPlaying(int songId) {
    FModMusicInfo* info = Find(songId);
    return info != nullptr && mFMod->FMUSIC_IsPlaying(info->mHMusic);
}

} // namespace Kavo
