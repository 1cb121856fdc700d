#include "tarvo/vexlo/gui/sounds.h"

#include <algorithm>
#include <map>

#include "kavo/app/kavo_app_base.h"
#include "kavo/sound/sound_instance.h"
#include "kavo/sound/sound_manager.h"
#include "tarvo/paths.h"

namespace tarvo::vexlo {

namespace {

// Handles of the sounds started here; an ended one stays until the next sweep.
std::map<int, Kavo::SoundInstance*>& playing() {
    static std::map<int, Kavo::SoundInstance*> table;
    return table;
}

int next_handle() {
    static int counter = 1;
    const int handle = counter++;
    if (counter == 0) counter = 1;
    return handle;
}

void sweep_ended() {
    auto& table = playing();
    for (auto it = table.begin(); it != table.end();) {
        if (it->second->IsPlaying()) {
            ++it;
            continue;
        }
        it->second->Release();
        it = table.erase(it);
    }
}

} // namespace

std::string sound_file_stem(const std::string& path) {
    CharRange directory, name, extension;
    split_path(CharRange(path.data(), path.size()), directory, name, extension);
    std::string stem(directory.view());
    if (!stem.empty()) stem += '\\';
    stem += name.view();
    return stem;
}

// A stand-in: a sound that cannot be loaded is not replaced by a silent file on disk.
int play_sound(const std::string& path, bool looping) {
    std::string backslashed = path;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    sweep_ended();
    Kavo::SoundManager* manager = Kavo::gKavoApp ? Kavo::gKavoApp->mSoundManager : nullptr;
    if (!manager) return 0;
    const int id = manager->LoadSound(sound_file_stem(backslashed));
    if (id == -1) return 0;
    Kavo::SoundInstance* instance = manager->GetSoundInstance(id);
    if (!instance) return 0;
    const int handle = next_handle();
    instance->Play(looping, false);
    playing()[handle] = instance;
    return handle;
}

} // namespace tarvo::vexlo
