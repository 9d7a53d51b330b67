// libvorbisenc writes the stream page by page; libvorbisfile reads it back from memory.
#include "tools/music/Vorbis.hpp"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "tools/music/Tracker.hpp"

namespace music {
namespace {

// Encodes mono 16-bit samples to Ogg Vorbis bytes and decodes such bytes again, all in memory.
// encodeVorbis passes the samples in chunks through libvorbis, puts the resulting packets into an
// Ogg stream and appends each finished page to the output. decodeVorbis gives libvorbisfile a set
// of callbacks that treat a byte vector as a file, with Memory keeping the read position between
// calls.
void append(std::vector<unsigned char>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Borrows the caller's bytes, which must outlive it. at stays within 0 to the size, so the
// subtraction in readMemory cannot wrap.
struct Memory {
    const std::vector<unsigned char>* bytes;
    std::size_t at = 0;
};

std::size_t readMemory(void* into, std::size_t size, std::size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    std::size_t n = std::min(size * count, m->bytes->size() - m->at);
    std::memcpy(into, m->bytes->data() + m->at, n);
    m->at += n;
    // Like fread, counts whole items rather than bytes; 0 at the end of the data tells
    // libvorbisfile that the file is over.
    return size == 0 ? 0 : n / size;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(source);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->at)
                                            : static_cast<ogg_int64_t>(m->bytes->size());
    ogg_int64_t to = base + offset;
    // A position equal to the size is allowed, because libvorbisfile seeks to the end to learn the
    // length.
    if (to < 0 || to > static_cast<ogg_int64_t>(m->bytes->size())) return -1;
    m->at = static_cast<std::size_t>(to);
    return 0;
}

long tellMemory(void* source) {
    return static_cast<long>(static_cast<Memory*>(source)->at);
}

}  // namespace

std::vector<unsigned char> encodeVorbis(const std::vector<std::int16_t>& pcm, float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, RATE, quality) != 0) {
        // Only info has been set up at this point, so it is all there is to release.
        vorbis_info_clear(&info);
        throw std::runtime_error("libvorbis refuses quality " + std::to_string(quality));
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, OGG_SERIAL);

    std::vector<unsigned char> out;
    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &codebooks);
    // Vorbis requires these three header packets first and in this order.
    ogg_stream_packetin(&stream, &id);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) append(out, page);  // the headers end on their own page

    constexpr std::size_t CHUNK = 4096;
    // Runs one round past the data to signal the end: 10000 samples go in as 4096, 4096, 1808 and
    // 0. Empty input goes straight to the last.
    for (std::size_t at = 0;; at += CHUNK) {
        const std::size_t n = at < pcm.size() ? std::min(CHUNK, pcm.size() - at) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i) buffer[0][i] = pcm[at + i] / 32768.0f;
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));  // 0: the end of the stream
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) append(out, page);
            }
        }
        // Leaves only after the loop above has drained the blocks released by the end signal.
        if (n == 0) break;
    }
    while (ogg_stream_flush(&stream, &page) != 0) append(out, page);
    // Released in the reverse order of setup, since the block uses the dsp state and that uses
    // info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

Decoded decodeVorbis(const std::vector<unsigned char>& bytes) {
    Memory memory{&bytes};
    OggVorbis_File file;
    // The null close callback leaves the bytes with the caller.
    ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) {
        throw std::runtime_error("not an Ogg Vorbis stream");
    }
    const vorbis_info* info = ov_info(&file, -1);
    Decoded decoded{static_cast<int>(info->rate), info->channels, {}};
    std::vector<char> buffer(8192);
    int section = 0;
    for (;;) {
        // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples.
        long got = ov_read(&file, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            // OggVorbis_File is a C struct without a destructor, so it must be cleared by hand
            // before the throw.
            ov_clear(&file);
            throw std::runtime_error("the Vorbis stream is damaged");
        }
        // Steps by one frame, 2 bytes per channel, and keeps the first channel: with two channels
        // i runs 0, 4, 8.
        for (long i = 0; i + 1 < got; i += 2L * decoded.channels) {
            std::int16_t sample;
            std::memcpy(&sample, buffer.data() + i, sizeof sample);
            decoded.samples.push_back(sample);
        }
    }
    ov_clear(&file);
    return decoded;
}

}  // namespace music
