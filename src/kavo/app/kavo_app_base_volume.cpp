// Effect and music volumes, muting and sample playing.
#include <algorithm>

#include "kavo/app/kavo_app_base.h"
#include "kavo/sound/music_interface.h"
#include "kavo/sound/sound_instance.h"
#include "kavo/sound/sound_manager.h"

namespace Kavo {
namespace {

// The backends get volumes within 0..1 whatever a caller or a settings file asks for.
double ClampVolume(double volume) { return std::clamp(volume, 0.0, 1.0); }

} // namespace

// A missing sound manager or sound instance makes this a silent no-op. The pan is set before the
// start so that the sound begins with it.
void KavoAppBase::PlaySample(int soundId, int pan) {
    if (mSoundManager == nullptr)
        return;
    if (SoundInstance* instance = mSoundManager->GetSoundInstance(soundId)) {
        instance->SetPan(pan);
        instance->Play(false, true);
    }
}

void KavoAppBase::PlaySample(int soundId) {
    if (mSoundManager == nullptr)
        return;
    if (SoundInstance* instance = mSoundManager->GetSoundInstance(soundId))
        instance->Play(false, true);
}

double KavoAppBase::GetMasterVolume() { return mSoundManager != nullptr ? mSoundManager->GetMasterVolume() : 0.0; }

double KavoAppBase::GetMusicVolume() { return mMusicVolume; }

double KavoAppBase::GetSfxVolume() { return mSfxVolume; }

bool KavoAppBase::IsMuted() { return mMuteCount > 0; }

void KavoAppBase::SetMasterVolume(double volume) {
    if (mSoundManager != nullptr)
        mSoundManager->SetMasterVolume(ClampVolume(volume));
}

// The field keeps the volume as asked for, while the backend gets the clamped value, or 0 when
// muted. That is how the volume survives a mute: after SetMusicVolume(1.5) the field holds 1.5 and
// the backend hears 1.0.
void KavoAppBase::SetMusicVolume(double volume) {
    mMusicVolume = volume;
    if (mMusicInterface != nullptr)
        mMusicInterface->SetVolume(IsMuted() ? 0.0 : ClampVolume(volume));
}

void KavoAppBase::SetSfxVolume(double volume) {
    mSfxVolume = volume;
    if (mSoundManager != nullptr)
        mSoundManager->SetVolume(IsMuted() ? 0.0 : ClampVolume(volume));
}

// Mutes are counted, so each needs its own Unmute before sound returns. Setting both volumes to
// their own values again pushes the new mute state to the backends.
void KavoAppBase::Mute(bool automatic) {
    ++mMuteCount;
    if (automatic)
        ++mAutoMuteCount;
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

// At a count of zero neither counter moves, so a surplus call cannot cancel a later mute. The
// automatic flag must match the one given to Mute, or the two counters drift apart.
void KavoAppBase::Unmute(bool automatic) {
    if (mMuteCount > 0) {
        --mMuteCount;
        if (automatic)
            --mAutoMuteCount;
    }
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

} // namespace Kavo
