#pragma once
// MPEG audio (layers 1, 2 and 3, the MP3 files) decoded whole through libmpg123.
#include "platform/audio/music_pcm.h"

#include <cstddef>
#include <cstdint>

namespace platform::audio {

// Whether the bytes begin as MPEG audio does: an ID3v2 tag or a frame header.
bool looks_like_mpeg_audio(const uint8_t* data, size_t size);

// Decodes every frame into interleaved signed 16-bit samples at the stream's own
// rate, mono or stereo. False for bytes that do not begin as MPEG audio, a
// stream that changes its format, or one without a single whole frame; `pcm`
// is then untouched.
bool decode_mpeg_audio(const uint8_t* data, size_t size, MusicPcm& pcm);

} // namespace platform::audio
