#pragma once
// The fade steps both music backends share. A song record has mVolume, mVolumeAdd (the
// step per update, 0 when no fade runs), mVolumeCap and mStopOnFade.

namespace Kavo {

// Moves a running fade one update on, ending it at the cap or at silence; true when it has just
// ended at silence.
template <typename SongInfo>
bool StepMusicFade(SongInfo& info) {
    info.mVolume += info.mVolumeAdd;
    if (info.mVolume > info.mVolumeCap) {
        info.mVolume = info.mVolumeCap;
        info.mVolumeAdd = 0.0;
    } else if (info.mVolume < 0.0) {
        info.mVolume = 0.0;
        info.mVolumeAdd = 0.0;
        return true;
    }
    return false;
}

// Starts every song of the map fading out at `speed` per update.
template <typename SongMap>
void FadeOutAllSongs(SongMap& songs, bool stopSong, double speed) {
    for (auto& [id, info] : songs) {
        info.mVolumeAdd = -speed;
        info.mStopOnFade = stopSong;
    }
}

} // namespace Kavo
