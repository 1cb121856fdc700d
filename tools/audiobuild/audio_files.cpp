/*
 * Turns sounds held in memory into complete file contents, returned as strings; nothing here
 * touches the disk. WAV and module bytes are laid down field by field through the small put
 * helpers, low byte first for WAV and high byte first for modules. Ogg pages come from
 * libvorbisenc, which is fed in chunks and drained after each one. Input that the encoder or the
 * module layout cannot take is refused with a runtime_error.
 */
#include "audio_files.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <vorbis/vorbisenc.h>

namespace databuild {

namespace {

// Lowest byte first, and bits beyond the given count of bytes are dropped: 0x1234 in 2 bytes gives
// 34 12.
void put_le(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i));
}

void put_be16(std::string& out, uint32_t value) {
    out += char(value >> 8);
    out += char(value);
}

// Clamping comes first, so loud samples flatten instead of overflowing: 2.0 gives 32767, 0.5 gives
// 16384 and -1.0 gives -32767.
int16_t to_int16(float sample) { return int16_t(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f)); }

// Longer text is cut and shorter text is filled with zeros; text of exactly the width gets no
// closing zero.
void put_text(std::string& out, const std::string& text, size_t width) {
    std::string field = text.substr(0, width);
    field.resize(width, '\0');
    out += field;
}

} // namespace

std::string wav_bytes(const Pcm& pcm) {
    const uint32_t data_size = uint32_t(pcm.samples.size() * 2);
    std::string out = "RIFF";
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data chunk's head, then the data. 100 samples give 236.
    put_le(out, 36 + data_size, 4);
    out += "WAVEfmt ";
    put_le(out, 16, 4);
    put_le(out, 1, 2); // PCM
    put_le(out, pcm.channels, 2);
    put_le(out, pcm.rate, 4);
    put_le(out, pcm.rate * pcm.channels * 2, 4);
    put_le(out, pcm.channels * 2, 2);
    put_le(out, 16, 2);
    out += "data";
    put_le(out, data_size, 4);
    for (float s : pcm.samples)
        put_le(out, uint16_t(to_int16(s)), 2);
    return out;
}

std::string ogg_bytes(const Pcm& pcm, float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, pcm.channels, pcm.rate, quality) != 0) {
        // Nothing else is set up yet, so info is all there is to release before throwing.
        vorbis_info_clear(&info);
        throw std::runtime_error("the Vorbis encoder refuses " + std::to_string(pcm.rate) + " Hz");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x56455244); // fixed serial: the same input gives the same bytes

    std::string out;
    ogg_page page;
    // Without flush a page comes out only once enough packets have gathered; with it the unfilled
    // rest is forced out too.
    auto drain = [&](bool flush) {
        while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
            out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
        }
    };
    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    // Vorbis wants the sound to begin on a fresh page, so the three headers are flushed out first.
    drain(true);

    const auto blocks_out = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                drain(false);
            }
        }
    };
    // Samples that do not fill a last frame are left out: 5 stereo samples make 2 frames.
    const size_t frames = pcm.samples.size() / size_t(pcm.channels);
    constexpr size_t chunk = 4096;
    for (size_t at = 0; at < frames; at += chunk) {
        const size_t count = std::min(chunk, frames - at);
        // The encoder wants one array for each channel, so the interleaved samples are taken
        // apart: in stereo, frame 3 of channel 1 is sample 7.
        float** buffer = vorbis_analysis_buffer(&dsp, int(count));
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < pcm.channels; ++c)
                buffer[c][i] = pcm.samples[(at + i) * size_t(pcm.channels) + size_t(c)];
        vorbis_analysis_wrote(&dsp, int(count));
        blocks_out();
    }
    // The end of the stream: without it the encoder keeps the last blocks back, and the last page's
    // position (the length a decoder gives) falls short of the sound by up to a few thousand samples.
    vorbis_analysis_wrote(&dsp, 0);
    blocks_out();
    drain(true);
    // Released in the reverse order of setting up, with info last because dsp was built on it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::string module_bytes(const Module& module) {
    // A pattern is 64 rows of 4 cells, 256 in all, so 512 cells are two patterns and 300 are
    // refused.
    if (module.samples.size() > 31 || module.cells.empty() || module.cells.size() % (64 * 4) != 0 ||
        module.cells.size() / (64 * 4) > 64)
        throw std::runtime_error("a module holds 1 to 64 patterns and at most 31 samples");
    std::string out;
    put_text(out, module.title, 20);
    // The header has room for exactly 31 samples; those not given are written as unnamed entries
    // of length 0.
    for (size_t i = 0; i < 31; ++i) {
        const ModuleSample none;
        const ModuleSample& s = i < module.samples.size() ? module.samples[i] : none;
        // Lengths are stored in words of 2 bytes, so an odd last byte is not counted; the data
        // written at the end leaves it out as well.
        const uint32_t words = uint32_t(s.data.size() / 2);
        put_text(out, s.name, 22);
        put_be16(out, words);
        out += char(0); // finetune
        out += char(std::clamp(s.volume, 0, 64));
        put_be16(out, 0);                    // loop start
        put_be16(out, s.looped ? words : 1); // loop length; 1 word: no loop
    }
    const size_t patterns = module.cells.size() / (64 * 4);
    out += char(patterns);
    out += char(127);
    // The play order has 128 places. Patterns play once each in their own order: three give 0, 1,
    // 2 and then zeros.
    for (size_t i = 0; i < 128; ++i)
        out += char(i < patterns ? i : 0);
    out += "M.K.";
    for (const ModuleCell& c : module.cells) {
        // The sample number is split between the first and third bytes, and the period takes 12
        // bits. Sample 17, period 428, effect 12 and param 32 give 11 AC 1C 20 in hexadecimal.
        out += char((c.sample & 0xF0) | ((c.period >> 8) & 0x0F));
        out += char(c.period & 0xFF);
        out += char(((c.sample & 0x0F) << 4) | (c.effect & 0x0F));
        out += char(c.param);
    }
    for (const ModuleSample& s : module.samples)
        out.append(reinterpret_cast<const char*>(s.data.data()), s.data.size() & ~size_t(1));
    return out;
}

} // namespace databuild
