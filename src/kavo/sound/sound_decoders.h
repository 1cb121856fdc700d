#pragma once
// The sound file readers and the writer of cached decoded sounds. Each reader
// decodes a whole file into the sink at once and reports only success.
#include "kavo/sound/sound_reader.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace Kavo {

// The stamp (see GetSoundSourceStamp) of the source file named in a cached file's
// "dep " chunk.
using SourceStampLookup = std::function<uint64_t(const std::string& sourceName)>;

// RIFF WAVE with PCM data; also reads cached files ("dep " and "xor " chunks) and
// rejects a cached file whose source changed since it was written. A "data" chunk
// longer than the file is cut to the bytes the file has.
bool DecodeWAV(SoundReader& reader, SoundSink& sink, const SourceStampLookup& sourceStamp);

// Sun/NeXT AU: 8-bit mu-law (expanded to 16 bits) or 8-bit linear. A data size
// beyond the end of the file is cut to the bytes the file has.
bool DecodeAU(SoundReader& reader, SoundSink& sink);
// One mu-law byte as a signed 16-bit sample.
int16_t MuLawSample(uint8_t byte);

// Ogg Vorbis through Tremor, as 16-bit PCM.
bool DecodeOGG(SoundReader& reader, SoundSink& sink);

// MPEG audio (MP3), as 16-bit PCM at the file's own rate, mono or stereo. The
// file is read whole first: one of more than kMaxSoundFileBytes is refused.
bool DecodeMP3(SoundReader& reader, SoundSink& sink);
constexpr uint64_t kMaxSoundFileBytes = uint64_t(64) << 20;

// The scrambling key of cached files.
constexpr uint8_t kCachedWAVKey = 0x6B;

// Writes a cached WAV file: the PCM data with the source's name and stamp,
// scrambled with kCachedWAVKey. False when the stream fails.
bool WriteCachedWAV(std::ostream& out, const platform::audio::PcmFormat& format, const uint8_t* data, uint32_t dataSize,
                    const std::string& sourceName, uint64_t sourceStamp);

} // namespace Kavo
