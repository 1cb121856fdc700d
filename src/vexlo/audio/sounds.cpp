/*
 * Plays sound effects by path through the application's sound manager and keeps the started
 * instances under integer handles in one static state. A request turns its path into a stem,
 * releases finished instances, loads the stem, then gives back the handle the same update already
 * made for that sound or starts a new instance. Functions taking a handle look it up through
 * playing(), which first drops the pointers of a manager that is no longer current. Effect and
 * music volumes go straight to the application.
 */
#include "vexlo/audio/sounds.h"

#include <cstdint>
#include <map>

#include "kavo/app/kavo_app_base.h"
#include "kavo/sound/dsound_manager.h"
#include "kavo/sound/sound_instance.h"
#include "platform/crt_random.h"
#include "platform/file_system.h"
#include "tarvo/file_system.h"
#include "vexlo/paths/path_utils.h"

namespace tarvo::vexlo {

namespace {

Kavo::SoundManager* application_sound_manager() {
    return Kavo::gKavoApp ? Kavo::gKavoApp->mSoundManager.get() : nullptr;
}

struct PlayingSounds {
    // The manager the instances belong to: they die with it.
    Kavo::SoundManager* owner = nullptr;
    // Raw pointers: sweep and stop_sound release an instance as they erase its entry; a change of
    // manager drops the entries unreleased.
    std::map<int32_t, Kavo::SoundInstance*> instances;
    uint32_t next_handle = 1;
    // The sounds started once in the update `update`, by id, with their handles: one gesture that asks
    // for a sound twice (a click that gathers two products) plays it once, not twice as loud.
    int update = -1;
    std::map<int, int32_t> started;

    int32_t take_handle() {
        const int32_t handle = int32_t(next_handle);
        // 0x7FFFFFFF is the last handle given before the count restarts at 1. The counter is
        // unsigned, so stepping past that value does not overflow.
        if (++next_handle == 0x80000000u)
            next_handle = 1; // never 0, never negative
        return handle;
    }
};

PlayingSounds& playing_sounds() {
    static PlayingSounds sounds;
    return sounds;
}

// The handle count carries on when the manager changes, so new sounds do not take the numbers of
// dropped ones.
PlayingSounds& playing() {
    PlayingSounds& sounds = playing_sounds();
    if (Kavo::SoundManager* current = application_sound_manager(); current != sounds.owner) {
        sounds.instances.clear();
        sounds.owner = current;
    }
    return sounds;
}

Kavo::SoundInstance* instance_of(int handle) {
    const auto it = playing().instances.find(handle);
    return it == playing().instances.end() ? nullptr : it->second;
}

// Releases the instances that have stopped playing.
void sweep() {
    auto& instances = playing().instances;
    for (auto it = instances.begin(); it != instances.end();) {
        if (it->second->IsPlaying()) {
            ++it;
            continue;
        }
        it->second->Release();
        it = instances.erase(it);
    }
}

// The sound of an id whose load failed once, tried again now that a file may be there.
Kavo::SoundInstance* reload(Kavo::SoundManager& manager, int id, const std::string& stem) {
    auto* direct = dynamic_cast<Kavo::DSoundManager*>(&manager);
    if (!direct || direct->GetDataSize(id) != 0 || !direct->LoadSoundFile(id, stem))
        return nullptr;
    return manager.GetSoundInstance(id);
}

// Lowest byte first, as WAV needs: 22050 (0x5622) in four bytes becomes 22 56 00 00.
void put_le(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

} // namespace

Kavo::SoundManager* sound_manager() { return application_sound_manager(); }

// Handle numbers restart at 1 as well, so handles kept from before must not be used afterwards.
void forget_playing_sounds() { playing_sounds() = PlayingSounds{}; }

std::string to_backslashes(std::string path) {
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::string sound_file_stem(const std::string& path) {
    std::string folder = path_folder(path);
    if (!folder.empty())
        folder.back() = '\\';
    return folder + path_stem(path);
}

void create_silent_wav(const std::string& file_name) {
    create_parent_directories(file_name.c_str());
    // create_new fails on an existing file, so one that is there but could not be loaded is not
    // overwritten.
    const platform::FileHandle file =
        platform::create_file(file_name, platform::file_write, platform::Creation::create_new);
    if (file == platform::invalid_file_handle)
        return;
    std::string bytes = "RIFF";
    // The bytes after this field: 4 for WAVE, 8 + 18 for the format chunk and 8 + 4 for the data
    // chunk. A longer data chunk must raise this number too.
    put_le(bytes, 42, 4);
    bytes += "WAVEfmt ";
    put_le(bytes, 18, 4);
    put_le(bytes, 1, 2);     // PCM
    put_le(bytes, 1, 2);     // channels
    put_le(bytes, 22050, 4); // samples per second
    put_le(bytes, 44100, 4); // bytes per second
    put_le(bytes, 2, 2);     // block align
    put_le(bytes, 16, 2);    // bits per sample
    put_le(bytes, 0, 2);     // extra format bytes
    bytes += "data";
    put_le(bytes, 4, 4);
    put_le(bytes, 0, 4); // two silent samples
    platform::write_file(file, bytes.data(), bytes.size());
    platform::close_file(file);
}

int play_sound(const std::string& path, bool looping) {
    const std::string stem = sound_file_stem(to_backslashes(path));
    // Comes before the lookup of this update's sounds, so that one already finished starts again
    // instead of handing back its old handle.
    sweep();
    Kavo::SoundManager* manager = sound_manager();
    if (!manager)
        return 0;
    const int id = manager->LoadSound(stem);
    if (id == -1) {
        create_silent_wav(stem + ".wav");
        return 0;
    }
    PlayingSounds& sounds = playing();
    if (const int update = Kavo::gKavoApp->mUpdateCount; update != sounds.update) {
        sounds.update = update;
        sounds.started.clear();
    }
    // The instance is looked up again because stop_sound or sweep may have removed it since.
    // Looping requests neither reuse nor record a handle, so stopping one loop leaves another of
    // the same sound running.
    if (const auto again = sounds.started.find(id); !looping && again != sounds.started.end())
        if (instance_of(again->second))
            return again->second;
    Kavo::SoundInstance* instance = manager->GetSoundInstance(id);
    if (!instance)
        instance = reload(*manager, id, stem);
    if (!instance)
        return 0;
    const int32_t handle = sounds.take_handle();
    instance->Play(looping, false);
    sounds.instances[handle] = instance;
    if (!looping)
        sounds.started[id] = handle;
    return handle;
}

int play_random_sound(const std::string& path, bool looping) {
    const std::string folder = path_folder(path);
    const std::string file_name = path_file_name(path);
    const size_t dot = file_name.rfind('.');
    const std::string base = file_name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : file_name.substr(dot);
    const std::string prefix =
        (folder.empty() ? std::string() : folder.substr(0, folder.size() - 1) + "\\") + base + "_";
    std::vector<std::string> candidates;
    for (int n = 0;; ++n) {
        const std::string candidate = prefix + std::to_string(n) + extension;
        bool found = false;
        if (!extension.empty()) {
            found = file_exists(candidate);
        } else {
            for (const char* known : {".wav", ".ogg", ".mp3", ".au"})
                if (file_exists(candidate + known)) {
                    found = true;
                    break;
                }
        }
        // The first gap ends the search: with _0, _1 and _3 on disk, _3 is not a candidate.
        if (!found)
            break;
        candidates.push_back(candidate);
    }
    if (candidates.empty())
        return play_sound(path, looping);
    const double r = platform::crt_rand() / double(platform::crt_rand_max);
    // Rounds to the nearest index: with three candidates r = 0.3 gives 1.1, cut to 1, and r = 1
    // gives 2.5, cut to 2, the last. The list is not empty here, so size() - 1 does not wrap.
    const size_t index = size_t(double(candidates.size() - 1) * r + 0.5);
    return play_sound(candidates[index], looping);
}

void stop_sound(int handle) {
    Kavo::SoundInstance* instance = instance_of(handle);
    if (!instance)
        return;
    instance->Stop();
    instance->Release();
    // Must go with the release, or sweep would later ask a released instance whether it is
    // playing.
    playing().instances.erase(handle);
}

void set_sound_volume_of(int handle, int percent) {
    if (Kavo::SoundInstance* instance = instance_of(handle))
        instance->SetVolume(percent / 100.0);
}

void set_sound_volume_fraction_of(int handle, double volume) {
    if (Kavo::SoundInstance* instance = instance_of(handle))
        instance->SetVolume(volume);
}

int sound_volume_of(int handle) {
    Kavo::SoundInstance* instance = instance_of(handle);
    // Cut to a whole percent, not rounded: 0.5 gives 50 and 0.999 gives 99.
    return instance ? int(instance->GetVolume() * 100) : 0;
}

bool is_sound_playing(int handle) {
    Kavo::SoundInstance* instance = instance_of(handle);
    // A finished sound keeps its entry until the next sweep, so finding an instance is not enough.
    return instance && instance->IsPlaying();
}

void set_sfx_volume(int percent) {
    if (Kavo::gKavoApp)
        Kavo::gKavoApp->SetSfxVolume(percent / 100.0);
}

int sfx_volume() { return Kavo::gKavoApp ? int(Kavo::gKavoApp->GetSfxVolume() * 100) : 0; }

void set_music_volume(int percent) {
    if (Kavo::gKavoApp)
        Kavo::gKavoApp->SetMusicVolume(percent / 100.0);
}

int music_volume() { return Kavo::gKavoApp ? int(Kavo::gKavoApp->GetMusicVolume() * 100) : 0; }

} // namespace tarvo::vexlo
