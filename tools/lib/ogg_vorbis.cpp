/*
 * Encodes one channel of float samples to an Ogg Vorbis file and decodes such files back to
 * interleaved floats. Writing goes through encode(), which sends the header packets first, then
 * feeds samples in chunks and has flush_blocks() move finished blocks on as packets, pages and
 * file bytes. The Encoder object holds the libvorbis and libogg state shared by these steps, so
 * any early return releases it. The public writer owns the file handle and deletes the output if a
 * step fails. Reading is separate and uses only libvorbisfile.
 */
#include "ogg_vorbis.hpp"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace content {
namespace {

// Owns the encoder's state blocks, which libvorbis wants cleared in reverse order.
struct Encoder {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  bool info_ok = false, dsp_ok = false, stream_ok = false;

  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~Encoder() {
    if (stream_ok) ogg_stream_clear(&stream);
    // One flag covers both dsp and block, because encode() sets it only after both are
    // initialised. The block is cleared first since it was set up from dsp.
    if (dsp_ok) {
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
};

// A page only points into the stream's own buffers, so it has to be written before the next page
// is asked for. A short write counts as failure.
bool write_page(std::FILE* f, const ogg_page& page) {
  return std::fwrite(page.header, 1, size_t(page.header_len), f) == size_t(page.header_len) &&
         std::fwrite(page.body, 1, size_t(page.body_len), f) == size_t(page.body_len);
}

// Drains every block the analysis has ready into pages on the file.
bool flush_blocks(Encoder& e, std::FILE* f) {
  ogg_packet packet;
  ogg_page page;
  // Three nested queues: a block can yield several packets, and a packet completes a page only now
  // and then. Packets that do not fill a page stay in the stream for a later call or for the final
  // flush in encode().
  while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
    vorbis_analysis(&e.block, nullptr);
    vorbis_bitrate_addblock(&e.block);
    while (vorbis_bitrate_flushpacket(&e.dsp, &packet)) {
      ogg_stream_packetin(&e.stream, &packet);
      while (ogg_stream_pageout(&e.stream, &page))
        if (!write_page(f, page)) return false;
    }
  }
  return true;
}

bool encode(const std::vector<float>& mono, int rate, float quality, std::FILE* f) {
  Encoder e;
  if (vorbis_encode_init_vbr(&e.info, 1, rate, quality) != 0) return false;
  vorbis_comment_add_tag(&e.comment, "ENCODER", "tavri-sounds");
  if (vorbis_analysis_init(&e.dsp, &e.info) != 0) return false;
  vorbis_block_init(&e.dsp, &e.block);
  e.dsp_ok = true;
  ogg_stream_init(&e.stream, 0x7a5ea1);  // any serial: one stream per file
  e.stream_ok = true;

  ogg_packet id, comments, codebooks;
  // A Vorbis stream must begin with these three header packets in exactly this order, or a decoder
  // cannot set itself up.
  vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comments, &codebooks);
  ogg_stream_packetin(&e.stream, &id);
  ogg_stream_packetin(&e.stream, &comments);
  ogg_stream_packetin(&e.stream, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&e.stream, &page))  // audio starts on a fresh page, as players expect
    if (!write_page(f, page)) return false;

  constexpr size_t kChunk = 4096;
  for (size_t at = 0; at < mono.size(); at += kChunk) {
    // The last chunk may be shorter: 10000 samples go in as 4096, 4096 and 1808. n is at least 1
    // here, which matters because a count of 0 tells libvorbis that the stream has ended.
    size_t n = std::min(kChunk, mono.size() - at);
    float** buffer = vorbis_analysis_buffer(&e.dsp, int(n));
    std::copy(mono.begin() + long(at), mono.begin() + long(at + n), buffer[0]);
    vorbis_analysis_wrote(&e.dsp, int(n));
    if (!flush_blocks(e, f)) return false;
  }
  // This makes the encoder release the samples it still holds back for overlap, so the blocks must
  // be drained once more afterwards.
  vorbis_analysis_wrote(&e.dsp, 0);  // end of stream
  if (!flush_blocks(e, f)) return false;
  // Forces out the last packets even when they do not fill a page.
  while (ogg_stream_flush(&e.stream, &page))
    if (!write_page(f, page)) return false;
  return true;
}

}  // namespace

bool write_ogg_vorbis(const std::string& path, const std::vector<float>& mono, int rate, float quality) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = encode(mono, rate, quality, f);
  // fclose stands on the left of the && so that it runs even after a failed encode. Its result
  // counts because buffered bytes may reach the disk only here.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  return ok;
}

std::optional<PcmSamples> read_ogg_vorbis(const std::string& path) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) return std::nullopt;
  // Created only once the open has succeeded; from here every return runs ov_clear, which also
  // closes the file.
  std::unique_ptr<OggVorbis_File, int (*)(OggVorbis_File*)> close(&vf, ov_clear);
  const vorbis_info* info = ov_info(&vf, -1);
  if (!info || info->channels < 1) return std::nullopt;
  PcmSamples out;
  out.rate = int(info->rate);
  out.channels = info->channels;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n == 0) break;
    if (n < 0) return std::nullopt;  // a damaged page: the file does not play cleanly
    // libvorbisfile hands out one array per channel, and the result is interleaved: two channels
    // become c0[0], c1[0], c0[1], c1[1].
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < out.channels; ++c) out.samples.push_back(pcm[c][i]);
  }
  return out;
}

}  // namespace content
