/*
 * Plays one sound through its own duplicate of a source buffer, so copies can have separate
 * volume, pan and pitch. Volume and pan are each kept as a base part and a changeable part,
 * combined again whenever either is set. The owner polls IsReleased, which is also where a
 * finished auto-release sound gets released.
 */
#include "kavo/sound/dsound_instance.h"

#include "kavo/sound/dsound_manager.h"
#include "kavo/sound/sound_log.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Kavo {
namespace {

namespace audio = platform::audio;

const char* DuplicationErrorName(audio::Result result) {
    switch (result) {
    case audio::DSERR_ALLOCATED: return "DSERR_ALLOCATED";
    case audio::DSERR_INVALIDCALL: return "DSERR_INVALIDCALL";
    case audio::DSERR_INVALIDPARAM: return "DSERR_INVALIDPARAM";
    case audio::DSERR_OUTOFMEMORY: return "DSERR_OUTOFMEMORY";
    case audio::DSERR_UNINITIALIZED: return "DSERR_UNINITIALIZED";
    default: return nullptr;
    }
}

// Ends the process, so the constructor can use mBuffer right after the check.
[[noreturn]] void DuplicationFailed(audio::Result result) {
    if (const char* name = DuplicationErrorName(result)) {
        platform::message_box(name, "Hey", platform::MB_OK);
    } else {
        char text[64];
        std::snprintf(text, sizeof text, "sound buffer duplication failed: 0x%08X", unsigned(result));
        SoundLogError(text);
    }
    // A failure, so the exit code says so.
    std::exit(EXIT_FAILURE);
}

} // namespace

// With a null source there is no buffer: settings are still stored, but Play and IsPlaying return
// false.
DSoundInstance::DSoundInstance(DSoundManager* manager, audio::SoundBuffer* source)
    : mManager(manager), mSource(source) {
    if (mSource) {
        const audio::Result result = mManager->GetDevice()->duplicate_sound_buffer(*mSource, mBuffer);
        if (result != audio::DS_OK)
            DuplicationFailed(result);
        mBuffer->get_frequency(mBaseFrequency);
    }
    RehupVolume();
}

DSoundInstance::~DSoundInstance() = default;

void DSoundInstance::RehupVolume() {
    // The three factors multiply: 0.5 * 0.8 * 0.5 passes 0.2 to VolumeToDB.
    if (mBuffer)
        mBuffer->set_volume(DSoundManager::VolumeToDB(mBaseVolume * mVolume * mManager->GetEffectsVolume()));
}

void DSoundInstance::RehupPan() {
    // The sum is not clamped; the buffer keeps its pan when given one out of range.
    if (mBuffer)
        mBuffer->set_pan(mBasePan + mPan);
}

void DSoundInstance::Release() {
    Stop();
    mReleased = true;
}

void DSoundInstance::SetBaseVolume(double volume) {
    mBaseVolume = volume;
    RehupVolume();
}

void DSoundInstance::SetBasePan(int pan) {
    mBasePan = pan;
    RehupPan();
}

void DSoundInstance::AdjustPitch(double semitones) {
    if (!mBuffer)
        return;
    // The factor is the twelfth root of 2, so 12 semitones take 22050 to 44100. Starting from
    // mBaseFrequency keeps repeated calls from adding up.
    double frequency = double(mBaseFrequency) * std::pow(1.0594630943592953, semitones);
    frequency = std::clamp(frequency, 100.0, 100000.0);
    mBuffer->set_frequency(uint32_t(frequency));
}

void DSoundInstance::SetVolume(double volume) {
    mVolume = volume;
    RehupVolume();
}

void DSoundInstance::SetPan(int pan) {
    mPan = pan;
    RehupPan();
}

bool DSoundInstance::Play(bool looping, bool autoRelease) {
    // Stop clears mAutoRelease, so it must run before the new value is stored.
    Stop();
    mHasPlayed = true;
    mAutoRelease = autoRelease;
    if (!mBuffer)
        return false;
    return mBuffer->play(looping ? audio::DSBPLAY_LOOPING : 0) == audio::DS_OK;
}

void DSoundInstance::Stop() {
    if (!mBuffer)
        return;
    mBuffer->stop();
    mBuffer->set_current_position(0);
    mAutoRelease = false;
}

bool DSoundInstance::IsPlaying() {
    if (!mHasPlayed || !mBuffer)
        return false;
    uint32_t status = 0;
    if (mBuffer->get_status(status) != audio::DS_OK)
        return false;
    return (status & audio::DSBSTATUS_PLAYING) != 0;
}

// Needs mHasPlayed, so a sound that hasn't started isn't taken for a finished one.
bool DSoundInstance::IsReleased() {
    if (!mReleased && mAutoRelease && mHasPlayed && !IsPlaying())
        Release();
    return mReleased;
}

double DSoundInstance::GetVolume() { return mVolume; }

} // namespace Kavo
