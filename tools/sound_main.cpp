// Synthesises every audio file that data/audio.json names, plus the files the
// game streams by name, into assets/audio: effects as 16-bit mono WAV, the music
// loops as Ogg Vorbis, which keeps the download small.
// Usage: tavri-sounds <source root> <package dir>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "lib/image.hpp"  // hash01 for deterministic noise
#include "lib/ogg_vorbis.hpp"

namespace {

// Samples per second for the synthesis and for both file writers; a time in seconds times this
// gives a sample index.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979;
using Buf = std::vector<double>;

// Stretches the hash from 0..1 to -1..1, so 0.25 becomes -0.5. The result depends on the index and
// seed alone, which makes a rebuilt sound identical to the last one.
double noise(int i, int seed) { return content::hash01(i, 0, seed) * 2 - 1; }

// Mixes a tone into b at time t (seconds): a soft square/triangle blend with an
// attack-decay envelope and an optional pitch glide.
void tone(Buf& b, double t, double dur, double f0, double f1, double vol, double square = 0.2, double attack = 0.005) {
  // Seconds become sample counts here: t = 0.5 and dur = 1 give s0 = 11025 and n = 22050. The loop
  // also stops at the end of b, so a tone that runs too long is cut and never grows the buffer.
  int s0 = int(t * kRate), n = int(dur * kRate);
  double ph = 0;
  for (int i = 0; i < n && s0 + i < int(b.size()); ++i) {
    double x = double(i) / n, f = f0 + (f1 - f0) * x;
    // The phase, in cycles, is summed sample by sample. Working it out as frequency times time
    // would bend the pitch wrongly while f glides from f0 to f1.
    ph += f / kRate;
    // Both waves come from the same phase. At ph = 0 the triangle is -1, at 0.25 it is 0 and at
    // 0.5 it is 1, while the square is 1 for the first half cycle and -1 for the second.
    double tri = 4 * std::abs(ph - std::floor(ph + 0.5)) - 1, sq = (ph - std::floor(ph)) < 0.5 ? 1 : -1;
    // A straight rise over the attack time multiplied by a curved fall: halfway through the tone
    // the fall alone leaves 0.5^2.2, about 0.22 of the level.
    double env = std::min(1.0, (i / double(kRate)) / attack) * std::pow(1 - x, 2.2);
    if (s0 + i >= 0) b[size_t(s0 + i)] += (tri * (1 - square) + sq * square) * env * vol;
  }
}

// Filtered noise burst: the low-pass coefficient shapes it from hiss to thud.
void hiss(Buf& b, double t, double dur, double vol, double lp, int seed, double decay = 2.0) {
  int s0 = int(t * kRate), n = int(dur * kRate);
  double y = 0;
  for (int i = 0; i < n && s0 + i < int(b.size()); ++i) {
    double x = double(i) / n;
    // One-pole low-pass: y moves the fraction lp of the way to the new noise value. At lp = 1 the
    // noise passes unchanged; at 0.05 y follows slowly and only the low rumble is left.
    y += (noise(i, seed) - y) * lp;
    // The index is cast without a lower check, so t must be zero or more. There is no attack
    // either: the burst begins at full level.
    b[size_t(s0 + i)] += y * std::pow(1 - x, decay) * vol;
  }
}

Buf silence(double secs) { return Buf(size_t(secs * kRate), 0.0); }

// Keeps the peak at 0.7 of full scale and fades the last milliseconds, so nothing clips or clicks.
void finish(Buf& b, bool loop) {
  // The tiny starting peak keeps the division below finite for a buffer of zeros, which then
  // simply stays silent.
  double peak = 1e-9;
  for (double v : b) peak = std::max(peak, std::abs(v));
  // Scales quiet sounds up as well as loud ones down, so the volumes in a recipe only set the
  // balance between its voices. A peak of 1.4 gives a gain of 0.5.
  double g = 0.7 / peak;
  for (double& v : b) v *= g;
  // A loop is left unfaded, as the fade would be heard as a dip at each repeat. Otherwise the last
  // 110 samples, about 5 ms, ramp down to exactly 0 at the final one.
  if (!loop) {
    size_t fade = std::min(b.size(), size_t(kRate / 200));
    for (size_t i = 0; i < fade; ++i) b[b.size() - 1 - i] *= double(i) / fade;
  }
}

// Music at this quality is about a tenth of its WAV size and sounds the same on the
// game's small loops.
constexpr float kMusicQuality = 0.4f;

bool write_ogg(const std::string& path, const Buf& b) {
  std::vector<float> mono(b.size());
  for (size_t i = 0; i < b.size(); ++i) mono[i] = float(std::clamp(b[i], -1.0, 1.0));
  return content::write_ogg_vorbis(path, mono, kRate, kMusicQuality);
}

bool write_wav(const std::string& path, const Buf& b) {
  std::ofstream f(path, std::ios::binary);
  // Puts the low byte first by hand, so the file is little-endian, as WAV requires, on any host.
  auto u32 = [&](uint32_t v) { f.put(char(v)); f.put(char(v >> 8)); f.put(char(v >> 16)); f.put(char(v >> 24)); };
  auto u16 = [&](uint16_t v) { f.put(char(v)); f.put(char(v >> 8)); };
  // Two bytes per sample. The RIFF size adds the 36 header bytes that follow its own field: 11025
  // samples give 22050 data bytes and a RIFF size of 22086.
  uint32_t data = uint32_t(b.size() * 2);
  f.write("RIFF", 4); u32(36 + data); f.write("WAVE", 4);
  // A 16-byte format chunk: PCM, one channel, the rate, bytes per second, bytes per frame and bits
  // per sample. The byte rate and frame size have to change along with the sample width or channel
  // count.
  f.write("fmt ", 4); u32(16); u16(1); u16(1); u32(kRate); u32(kRate * 2); u16(2); u16(16);
  f.write("data", 4); u32(data);
  // Scaling by 32767 keeps both signs in range; -0.7 becomes -22937, and the cast through int16_t
  // keeps its two's complement bits.
  for (double v : b) u16(uint16_t(int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
  // A failed open leaves the stream in an error state that sticks, so this one test reports it
  // too.
  return bool(f);
}

// Equal temperament counted from 220 Hz: 12 semitones up is 440 Hz, 12 down is 110 Hz.
double note(int semis) { return 220.0 * std::pow(2.0, semis / 12.0); }

// A loop of bars: melody over a bass line and soft chords, every note ending
// inside the loop so the end meets the start cleanly.
Buf music(const std::vector<int>& scale, int root, double bpm, int bars, int seed, double square, bool dark) {
  // Four beats to a bar: 8 bars at 104 bpm are 32 beats of about 0.577 s, some 18.5 s of sound.
  double beat = 60.0 / bpm, len = bars * 4 * beat;
  Buf b = silence(len);
  // Scale degrees counted from 0, one per bar, repeating after four bars.
  const int prog_major[4] = {0, 5, 3, 4}, prog_dark[4] = {0, 5, 6, 4};
  for (int bar = 0; bar < bars; ++bar) {
    int deg = (dark ? prog_dark : prog_major)[bar % 4];
    // Degrees past the end of the scale wrap into the next octave. Degree 5 is 9 semitones in the
    // seven-note major scale, but in the five-note one it wraps to entry 0 plus 12.
    int chord_root = scale[size_t(deg) % scale.size()] + 12 * (deg / int(scale.size()));
    double t0 = bar * 4 * beat;
    for (int k = 0; k < 4; ++k) tone(b, t0 + k * beat, beat * 0.9, note(root + chord_root - 24), note(root + chord_root - 24), 0.35, 0.1, 0.01);
    // Every other scale step from the chord's degree makes a triad: degree 4 in major takes
    // degrees 4, 6 and 8, which are 7, 11 and 14 semitones. The slow attack and low volume keep it
    // behind the melody.
    for (int c : {0, 2, 4}) {
      int d = deg + c, s = scale[size_t(d) % scale.size()] + 12 * (d / int(scale.size()));
      tone(b, t0, 4 * beat * 0.95, note(root + s - 12), note(root + s - 12), 0.08, 0.0, 0.2);
    }
    // melody: eighth notes walking the scale near the chord
    int pos = deg + 7;
    for (int e = 0; e < 8; ++e) {
      // This one number decides the rest, the step and the note length, so the same seed always
      // yields the same tune.
      double r = content::hash01(bar, e, seed);
      // Rests fall on odd eighths only, so each beat is sounded. Skipping here also leaves pos
      // where it was.
      if (r < 0.22 && e % 2) continue;  // rests keep it breathing
      int step = r < 0.45 ? -1 : (r < 0.8 ? 1 : (r < 0.9 ? 2 : -2));
      pos = std::clamp(pos + step, 3, 14);
      // Overrides the step taken above, so each bar opens at a fixed place for its chord instead
      // of drifting away from it.
      if (e == 0) pos = deg + 7;
      int s = scale[size_t(pos) % scale.size()] + 12 * (pos / int(scale.size()));
      // A long note may ring over the next eighth. The latest one starts at e = 6, beat 3, and
      // ends at beat 3.95, still within its bar.
      double d = (e % 2 == 0 && r > 0.7) ? beat : beat * 0.5;
      tone(b, t0 + e * beat * 0.5, d * 0.95, note(root + s - 12), note(root + s - 12), 0.22, square, 0.004);
    }
    if (!dark) hiss(b, t0 + 2 * beat, 0.05, 0.06, 0.6, seed + bar);  // soft brush on the back beat
    else hiss(b, t0, 0.25, 0.08, 0.05, seed + bar, 3.0);             // low drum
  }
  finish(b, true);
  return b;
}

using Recipe = std::function<Buf()>;

// Maps a file name to the function that makes its samples. Nothing is synthesised until main calls
// a recipe, and a key must match the name in the table exactly.
std::map<std::string, Recipe> recipes() {
  std::map<std::string, Recipe> r;
  const std::vector<int> pentatonic = {0, 2, 4, 7, 9}, major = {0, 2, 4, 5, 7, 9, 11}, minor = {0, 2, 3, 5, 7, 8, 10};
  // The scales are captured by value because they are locals of recipes() and are gone by the time
  // the function runs.
  r["music_title"] = [=] { return music(pentatonic, 3, 92, 8, 11, 0.15, false); };
  r["music_world"] = [=] { return music(major, 0, 104, 8, 23, 0.25, false); };
  r["music_dungeon"] = [=] { return music(minor, -3, 76, 8, 12, 0.35, true); };
  r["ui_window_open"] = [] { Buf b = silence(0.18); tone(b, 0, 0.16, 520, 780, 0.5); hiss(b, 0, 0.12, 0.1, 0.3, 1); finish(b, false); return b; };
  r["ui_window_close"] = [] { Buf b = silence(0.18); tone(b, 0, 0.16, 700, 440, 0.5); hiss(b, 0, 0.1, 0.1, 0.3, 2); finish(b, false); return b; };
  r["ui_click"] = [] { Buf b = silence(0.06); tone(b, 0, 0.05, 1200, 900, 0.5, 0.5); finish(b, false); return b; };
  r["button_toggle"] = [] { Buf b = silence(0.1); tone(b, 0, 0.05, 880, 880, 0.5); tone(b, 0.045, 0.05, 1320, 1320, 0.5); finish(b, false); return b; };
  r["item_equip"] = [] { Buf b = silence(0.25); hiss(b, 0, 0.12, 0.5, 0.5, 3); tone(b, 0.02, 0.2, 1500, 1400, 0.3, 0.0); tone(b, 0.02, 0.2, 2250, 2200, 0.15, 0.0); finish(b, false); return b; };
  r["loot_pickup"] = [] { Buf b = silence(0.25); tone(b, 0, 0.09, 988, 988, 0.5); tone(b, 0.08, 0.15, 1319, 1319, 0.5); finish(b, false); return b; };
  r["quest_done"] = [] { Buf b = silence(0.9); int n[5] = {0, 4, 7, 12, 16}; for (int k = 0; k < 5; ++k) tone(b, k * 0.12, 0.5, note(12 + n[k]), note(12 + n[k]), 0.4); finish(b, false); return b; };
  // The last note starts at 0.5 s and asks for 0.9 s, but tone stops at the buffer's 1.3 s; its
  // envelope has dropped below a hundredth by then.
  r["level_up"] = [] { Buf b = silence(1.3); int n[6] = {0, 4, 7, 12, 7, 12}; for (int k = 0; k < 6; ++k) tone(b, k * 0.1, k == 5 ? 0.9 : 0.3, note(12 + n[k]), note(12 + n[k]), 0.45, 0.3); hiss(b, 0.5, 0.7, 0.05, 0.8, 7, 1.0); finish(b, false); return b; };
  r["news"] = [] { Buf b = silence(0.5); tone(b, 0, 0.2, note(19), note(19), 0.5); tone(b, 0.15, 0.3, note(24), note(24), 0.5); finish(b, false); return b; };
  r["success"] = [] { Buf b = silence(0.5); tone(b, 0, 0.12, note(12), note(12), 0.4); tone(b, 0.1, 0.12, note(16), note(16), 0.4); tone(b, 0.2, 0.3, note(19), note(19), 0.4); finish(b, false); return b; };
  r["item_drop"] = [] { Buf b = silence(0.25); tone(b, 0, 0.2, 300, 140, 0.6, 0.0); hiss(b, 0, 0.15, 0.3, 0.1, 4); finish(b, false); return b; };
  r["death"] = [] { Buf b = silence(1.6); int n[4] = {7, 3, 0, -5}; for (int k = 0; k < 4; ++k) tone(b, k * 0.3, 0.6, note(n[k]), note(n[k]) * 0.98, 0.5, 0.4); finish(b, false); return b; };
  r["hit_boost"] = [] { Buf b = silence(0.35); hiss(b, 0, 0.2, 0.6, 0.4, 5); tone(b, 0, 0.3, 900, 300, 0.5, 0.5); finish(b, false); return b; };
  r["skill_cast"] = [] { Buf b = silence(0.6); tone(b, 0, 0.55, 300, 1200, 0.4, 0.1, 0.05); hiss(b, 0, 0.5, 0.2, 0.7, 6, 1.5); finish(b, false); return b; };
  r["potion_drink"] = [] { Buf b = silence(0.5); for (int k = 0; k < 4; ++k) tone(b, k * 0.1, 0.08, 400 + k * 60, 700 + k * 60, 0.4, 0.0); finish(b, false); return b; };
  r["player_hurt"] = [] { Buf b = silence(0.3); hiss(b, 0, 0.15, 0.6, 0.15, 8); tone(b, 0, 0.25, 260, 140, 0.5, 0.3); finish(b, false); return b; };
  r["attack_failed_01"] = [] { Buf b = silence(0.25); tone(b, 0, 0.1, 220, 200, 0.5, 0.6); tone(b, 0.1, 0.12, 180, 160, 0.5, 0.6); finish(b, false); return b; };
  r["attack_success_hit_01"] = [] { Buf b = silence(0.22); hiss(b, 0, 0.18, 0.8, 0.2, 9); tone(b, 0, 0.12, 180, 90, 0.5); finish(b, false); return b; };
  r["attack_success_sword_01"] = [] { Buf b = silence(0.3); hiss(b, 0, 0.22, 0.6, 0.8, 10, 1.2); tone(b, 0.03, 0.2, 2400, 1800, 0.15, 0.0); hiss(b, 0.03, 0.1, 0.4, 0.15, 11); finish(b, false); return b; };
  r["attack_success_staff_01"] = [] { Buf b = silence(0.35); tone(b, 0, 0.3, 600, 1500, 0.4, 0.0, 0.02); tone(b, 0, 0.3, 900, 2200, 0.2, 0.0, 0.02); hiss(b, 0, 0.25, 0.2, 0.5, 12); finish(b, false); return b; };
  r["attack_success_axe_01"] = [] { Buf b = silence(0.3); hiss(b, 0, 0.25, 0.9, 0.12, 13); tone(b, 0, 0.2, 140, 70, 0.6); finish(b, false); return b; };
  r["monster_appear"] = [] { Buf b = silence(0.6); tone(b, 0, 0.5, 120, 420, 0.4, 0.2, 0.1); hiss(b, 0, 0.5, 0.3, 0.3, 14, 1.0); finish(b, false); return b; };
  // Two low thumps, 0.22 s apart, are over by 0.38 s; the rest of the second stays silent.
  r["player_low_health"] = [] { Buf b = silence(1.0); for (double t : {0.0, 0.22}) { tone(b, t, 0.16, 70, 55, 0.8, 0.0); hiss(b, t, 0.08, 0.2, 0.05, 15); } finish(b, false); return b; };
  r["create_item"] = [] { Buf b = silence(0.6); for (int k = 0; k < 3; ++k) { hiss(b, k * 0.15, 0.08, 0.6, 0.5, 16 + k); tone(b, k * 0.15, 0.12, 1800, 1700, 0.25, 0.0); } tone(b, 0.45, 0.15, note(24), note(24), 0.3); finish(b, false); return b; };
  return r;
}

// Searches at any depth and goes on into the children of a match, so nested sounds are found as
// well. The set merges repeated names. A "t" that is present must be a string, as value() throws
// on another type.
void collect(const nlohmann::json& n, std::set<std::string>& out) {
  if (n.is_object()) {
    if (n.value("t", std::string()) == "sound" && n.contains("file") && n["file"].is_string()) out.insert(n["file"].get<std::string>());
    for (auto& [k, v] : n.items()) collect(v, out);
  } else if (n.is_array()) {
    for (const auto& v : n) collect(v, out);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: tavri-sounds <source root> <package dir>\n");
    return 2;
  }
  std::string src = argv[1], pkg = argv[2];
  std::ifstream f(src + "/data/audio.json");
  // Parsing a stream that failed to open also yields a discarded value, so the check below covers
  // a missing file and a broken one.
  nlohmann::json table = nlohmann::json::parse(f, nullptr, false);
  if (table.is_discarded() || !table.is_object()) {
    std::fprintf(stderr, "tavri-sounds: data/audio.json missing or not an object\n");
    return 1;
  }
  std::set<std::string> files = {"player_low_health", "create_item"};  // streamed by name, not in the table
  collect(table, files);
  // Names found under "music" are in files as well; this second set only decides which format a
  // name is written in.
  std::set<std::string> music;
  if (table.contains("music")) collect(table["music"], music);
  auto r = recipes();
  std::string dir = pkg + "/assets/audio";
  std::filesystem::create_directories(dir);
  // Failures are counted and the loop goes on, so one run lists them all before the exit code
  // turns to 1.
  int bad = 0;
  for (const std::string& name : files) {
    auto it = r.find(name);
    if (it == r.end()) { std::fprintf(stderr, "tavri-sounds: no recipe for %s\n", name.c_str()); ++bad; continue; }
    std::string base = dir + "/" + name;
    bool ok;
    if (music.count(name)) {
      // The game would pick the Ogg first anyway; an older build's WAV only wastes room.
      std::error_code gone;
      std::filesystem::remove(base + ".wav", gone);
      ok = write_ogg(base + ".ogg", it->second());
    } else {
      ok = write_wav(base + ".wav", it->second());
    }
    if (!ok) { std::fprintf(stderr, "tavri-sounds: cannot write %s\n", name.c_str()); ++bad; }
  }
  return bad ? 1 : 0;
}
