#pragma once
// File access of the sound manager, kept in this one place.
// STAND-IN: sounds are read from disk through the platform file layer until
// the pak-aware file functions are available here; then OpenSoundFile goes
// through them so that sounds can come from pak archives as well.
#include "kavo/sound/sound_reader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace Kavo {

// Opens a sound file by its program name (back-slashes allowed, any letter case);
// null when it cannot be opened.
std::unique_ptr<SoundReader> OpenSoundFile(const std::string& fileName);

// The last-write time of a plain file as a Windows FILETIME (100 ns units since
// 1601); 0 when it cannot be opened.
uint64_t GetSoundSourceTime(const std::string& fileName);

// The framework's application-data folder, ending with a separator, or empty.
std::string GetSoundAppDataFolder();

// Creates every folder along `folder`; failures are ignored.
void MakeSoundFolders(const std::string& folder);

// Writes a whole file through `write`, replacing any earlier one only once all
// of it is written; false when it cannot be created or written.
bool WriteSoundFile(const std::string& fileName, const std::function<bool(std::ostream&)>& write);

} // namespace Kavo
