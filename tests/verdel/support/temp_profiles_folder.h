#pragma once
// The game's per-user folder inside a temporary folder, set before anything
// asks for it: profiles, saves and high scores written by a test never reach
// the real per-user folder (or, with no sub-folder set, the file-system root).
#include "kavo/paths.h"
#include "kavo/support/app_environment.h"
#include "support/temp_dir.h"

struct ProfilesInTestFolder {
    ProfilesInTestFolder() { Kavo::SetAppDataSubFolder("\\Tarvo\\Verdel\\"); }
    ~ProfilesInTestFolder() { Kavo::SetAppDataSubFolder(""); }
    ProfilesInTestFolder(const ProfilesInTestFolder&) = delete;
    ProfilesInTestFolder& operator=(const ProfilesInTestFolder&) = delete;
};

// The same with a temporary XDG data folder of its own, for tests without an application environment.
struct TempProfilesFolder : ProfilesInTestFolder {
    TempDir dir;
    ScopedEnvironmentValue data_home{"XDG_DATA_HOME", dir / "data"};
};
