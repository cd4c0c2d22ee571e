/*
 * Works out a sound's length in seconds from its headers, without decoding any audio. The bytes
 * are tried as WAV and then as Ogg Vorbis; each parser answers -1 for data it cannot use, and that
 * value reaches the caller when both fail.
 */
#include "engine/audio/audio_clip.hpp"

#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Callers must make sure four bytes exist at the offset. The uint8_t casts keep bytes above 127
// from being sign-extended.
uint32_t le32(std::string_view b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

uint64_t le64(std::string_view b, size_t at) { return uint64_t(le32(b, at)) | uint64_t(le32(b, at + 4)) << 32; }

double wav_length(std::string_view b) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return -1.0;
    uint32_t byte_rate = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string_view id = b.substr(at, 4);
        uint64_t size = le32(b, at + 4);
        size_t body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= b.size()) {
            byte_rate = le32(b, body + 8);
        } else if (id == "data") {
            if (byte_rate == 0) return -1.0;
            // A truncated file plays only what is there.
            uint64_t avail = b.size() - body;
            if (size > avail) size = avail;
            // For example, 176400 bytes at 88200 bytes per second last 2 seconds.
            return double(size) / double(byte_rate);
        }
        // Chunks are padded to an even length, so a 5-byte body is followed by one extra byte.
        at = body + size + (size & 1);
        if (at < body) break;
    }
    return -1.0;
}

double ogg_length(std::string_view b) {
    if (b.size() < 27 || b.substr(0, 4) != "OggS") return -1.0;
    size_t segs = uint8_t(b[26]);
    size_t packet = 27 + segs;
    if (packet + 16 > b.size() || b.substr(packet, 7) != std::string_view("\x01vorbis", 7)) return -1.0;
    uint32_t rate = le32(b, packet + 12);
    if (rate == 0) return -1.0;
    // The last page's granule position is the total sample count.
    for (size_t at = b.size() - 27 + 1; at-- > 0;) {
        // The scan starts where a 27-byte page header still fits, which keeps the granule read in
        // range.
        if (b.compare(at, 4, "OggS") != 0) continue;
        uint64_t granule = le64(b, at + 6);
        // All ones means that no packet ends on this page, so an earlier page has to give the
        // count.
        if (granule == ~uint64_t(0)) continue;
        return double(granule) / double(rate);
    }
    return -1.0;
}

}  // namespace

double AudioClip::length_from_bytes(std::string_view bytes) {
    double len = wav_length(bytes);
    if (len < 0) len = ogg_length(bytes);
    return len;
}

double AudioClip::length_from_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return -1.0;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return length_from_bytes(bytes);
}

}  // namespace engine
