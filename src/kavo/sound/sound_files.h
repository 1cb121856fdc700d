#pragma once
// File access of the sound manager, kept in this one place. Sources and cached
// copies are read through the pak layer, so a sound may lie in an archive or
// on disk alike; cached copies are written to the disk.
#include "kavo/sound/sound_reader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace Kavo {

// Opens a sound file by its program name (back-slashes allowed, any letter
// case) through the pak layer; null when it cannot be opened.
std::unique_ptr<SoundReader> OpenSoundFile(const std::string& fileName);

// What a cached copy records of its source so that a changed source makes the copy stale. A file
// an archive holds is named by a hash of its bytes, with the top bit set, which no file time has
// (an archive entry's time follows the build, not its content). A plain file on disk is named by
// its last-write time as a Windows FILETIME (100 ns units since 1601). 0 when neither can be read.
uint64_t GetSoundSourceStamp(const std::string& fileName);

// Whether a WAV file holds all its bytes: its RIFF header counts them (a cached copy cut short
// does not).
bool WavFileIsWhole(const std::string& fileName);

// Writes a whole file through `write`, replacing any earlier one only once all
// of it is written; false when it cannot be created or written.
bool WriteSoundFile(const std::string& fileName, const std::function<bool(std::ostream&)>& write);

} // namespace Kavo
