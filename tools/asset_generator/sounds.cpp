// Music and sound effects: generated as 16-bit mono WAV samples by code,
// then encoded to OGG Vorbis with oggenc (vorbis-tools) under a fixed
// stream serial number, so the output is the same from run to run.

#include "asset_generator/generators.h"
#include "asset_generator/output_files.h"
#include "asset_generator/random_stream.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv::tools {

namespace {

using nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

// Equal temperament with note 69 at 440 Hz: twelve notes up doubles the frequency, so 81 gives
// 880.
double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// ---------------------------------------------------------------- output

void write_wav(const fs::path& path, const Samples& samples) {
  std::string out;
  // WAV numbers are little-endian; writing byte by byte keeps the file the same whatever the
  // host's byte order.
  auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF); };
  auto put16 = [&](std::uint16_t v) { out += static_cast<char>(v & 0xFF); out += static_cast<char>(v >> 8); };
  const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out += "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36. One second of sound has 44100 data bytes, so 44136 is stored.
  put32(36 + data_bytes);
  out += "WAVEfmt ";
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(kRate);
  // Bytes a second, followed by bytes a sample frame and bits a sample; all three must agree with
  // the 16-bit mono data written below.
  put32(kRate * 2);
  put16(2);
  put16(16);
  out += "data";
  put32(data_bytes);
  for (double s : samples) {
    // Clamping comes before the conversion, since a value beyond 16 bits would wrap round to the
    // opposite sign and be heard as a loud click. Full scale is 32767 on both sides.
    const int v = static_cast<int>(std::lround(std::clamp(s, -1.0, 1.0) * 32767));
    put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  write_binary_file(path, out);
}

// Inside single quotes a POSIX shell takes everything literally except the quote itself, so each
// one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. Effect
// names contain blanks, so paths need this.
std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

constexpr int kFirstSongSerial = 1000;
constexpr int kFirstEffectSerial = 1006;
// The serial for the next stream. Each encode call uses one up, so the order of the calls decides
// which file gets which number, and moving a call changes the bytes of the files after it.
int g_serial = kFirstSongSerial;

// Encodes the samples to `ogg_path`; the WAV goes through `scratch`.
void encode(const Samples& samples, const fs::path& ogg_path, const fs::path& scratch, int quality) {
  fs::create_directories(scratch);
  fs::create_directories(ogg_path.parent_path());
  // One fixed scratch name is reused for each sound, so encode calls sharing a scratch folder must
  // run one after another.
  const fs::path wav = scratch / "sound.wav";
  write_wav(wav, samples);
  const std::string command =
      fmt::format("oggenc -Q -q {} -s {} -o {} {}", quality, g_serial++,
                  shell_quote(ogg_path.string()), shell_quote(wav.string()));
  // system() waits for the encoder to end, so the WAV can be removed right after. A missing oggenc
  // also gives a non-zero status and ends the run here.
  if (std::system(command.c_str()) != 0) throw std::runtime_error("oggenc failed for " + ogg_path.string());
  fs::remove(wav);
}

// Scales the samples so the loudest is at `peak`.
void normalise(Samples& s, double peak) {
  // Works in both directions: a loudest sample of 0.35 with a peak of 0.7 doubles everything.
  // Silent or empty input is left as it is, which avoids dividing by zero.
  double m = 0;
  for (double v : s) m = std::max(m, std::abs(v));
  if (m > 0)
    for (double& v : s) v *= peak / m;
}

// ---------------------------------------------------------------- voices

enum class Wave { Square, Pulse, Triangle, Sine, Noise };

// The phase counts whole cycles, so only its fraction matters. Square and pulse stop at 0.6 while
// the others reach 1. The triangle runs from 1 at phase 0 to -1 at 0.5 and back. Only noise draws
// from rng.
double oscillator(Wave w, double phase, RandomStream& rng) {
  const double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Square: return p < 0.5 ? 0.6 : -0.6;
    case Wave::Pulse: return p < 0.25 ? 0.6 : -0.6;
    case Wave::Triangle: return 4 * std::abs(p - 0.5) - 1;
    case Wave::Sine: return std::sin(2 * kPi * p);
    case Wave::Noise: return rng.unit() * 2 - 1;
  }
  return 0;
}

// Adds one note: frequency sliding from f0 to f1, with a short attack and an
// exponential decay.
void add_note(Samples& out, double start_s, double dur_s, double f0, double f1, Wave w, double volume,
              RandomStream& rng, double decay = 4.0) {
  const int start = static_cast<int>(start_s * kRate);
  const int len = static_cast<int>(dur_s * kRate);
  // Effects start with an empty buffer and grow it here; music is sized beforehand. Samples are
  // added to what is there, so notes may overlap, and the sum may pass 1 until normalise is
  // called.
  if (start + len > static_cast<int>(out.size())) out.resize(start + len, 0.0);
  // The phase is summed sample by sample instead of computed from time and frequency, so a sliding
  // pitch stays continuous.
  double phase = 0;
  double held_noise = 0;
  for (int i = 0; i < len; ++i) {
    const double t = double(i) / len;
    // The slide is linear in hertz, not in notes: from 400 to 1200 it passes 800 at half time.
    const double f = f0 + (f1 - f0) * t;
    phase += f / kRate;
    // A 4 ms rise, about 88 samples, and a 10 ms fall, about 220, bring both ends of the note near
    // zero so that it does not click.
    const double attack = std::min(1.0, i / (0.004 * kRate));
    const double release = std::min(1.0, (len - i) / (0.01 * kRate));
    // The decay runs over the note's own length, not over seconds: with the default of 4 a note
    // falls to about 2 percent by its end, whether short or long.
    const double env = attack * release * std::exp(-decay * t);
    double v;
    if (w == Wave::Noise) {
      // Noise resampled at the note's frequency gives it a pitch.
      if (static_cast<int>(phase * 2) != static_cast<int>((phase - f / kRate) * 2)) held_noise = rng.unit() * 2 - 1;
      // The held value changes each time the phase passes a half cycle. At 3000 Hz that is about
      // every 3.7 samples; lower notes hold longer and sound duller.
      v = held_noise;
    } else {
      v = oscillator(w, phase, rng);
    }
    out[start + i] += v * env * volume;
  }
}

// ---------------------------------------------------------------- music

struct SongSpec {
  // Names the OGG files and is the first field of the song's row in music.json.
  std::string nid;
  // Fixes the tune: the same seed gives the same motif in the song, its intro and its battle
  // variant.
  int seed;
  int tempo;        // beats a minute
  int root;         // MIDI note of the key
  bool minor;
  int bars;
  bool intro;       // also write <nid>-intro.ogg
  bool battle;      // also write <nid>-battle.ogg
  bool drums;
  std::string name;
  // Passed on to music.json; composing does not use it.
  int soundroom_idx;
};

// What may differ between versions of one tune: the melody's notes come from the seed, while this
// sets the lead's octave, wave and volume and whether drums play.
struct Arrangement {
  bool drums;
  bool lead_high;
  double lead_volume;
};

// Draws the motif first, then lays bass, pad, lead and drums bar by bar into one buffer. The motif
// is the only thing taken from rng, because the tonal waves use no random numbers, so the same
// seed keeps its tune under any arrangement.
Samples compose(const SongSpec& spec, int bars, int seed, const Arrangement& arr) {
  RandomStream rng(static_cast<std::uint64_t>(seed));
  // The drums' noise has its own stream, so switching drums on or off leaves the melody's random
  // numbers alone.
  RandomStream noise(static_cast<std::uint64_t>(seed) + 99);
  const std::vector<int> scale = spec.minor ? std::vector<int>{0, 2, 3, 5, 7, 8, 10}
                                            : std::vector<int>{0, 2, 4, 5, 7, 9, 11};
  // Chord roots as scale degrees: I V vi IV, or i VI III VII.
  const std::vector<int> progression = spec.minor ? std::vector<int>{0, 5, 2, 6} : std::vector<int>{0, 4, 5, 3};
  // Seconds a beat, four beats to a bar: at tempo 120 a beat lasts 0.5 s, and eight bars take 16 s
  // or 352800 samples.
  const double beat = 60.0 / spec.tempo;
  Samples out(static_cast<size_t>(bars * 4 * beat * kRate) + 1, 0.0);
  // Turns a scale degree into a MIDI note, carrying degrees outside 0..6 into other octaves. The
  // second modulo is needed because % keeps the sign in C++: degree -1 gives step 6 one octave
  // down. In major on root 60, degree 9 is step 2 an octave up, 60 + 4 + 12 = 76.
  auto degree_note = [&](int degree, int octave) {
    const int d = ((degree % 7) + 7) % 7;
    const int o = (degree - d) / 7;
    return spec.root + scale[d] + 12 * (o + octave);
  };
  // A two-bar motif, repeated with changes, keeps the tune recognisable.
  std::vector<int> motif(16);
  int degree = 4;
  for (int i = 0; i < 16; ++i) {
    // A random walk of at most two steps a note, held to 0..9, so the melody makes no wide leaps.
    degree += rng.range(-2, 2);
    degree = std::clamp(degree, 0, 9);
    // -100 marks a rest, far below any degree the walk can reach. The walk still moves on during a
    // rest, so the next note may lie further away.
    motif[i] = rng.chance(0.15) ? -100 : degree;
  }
  for (int bar = 0; bar < bars; ++bar) {
    const int chord = progression[bar % progression.size()];
    const double bar_start = bar * 4 * beat;
    // Bass: chord root on each beat, octave jump on the off beats.
    for (int b = 0; b < 4; ++b) {
      // On root 60 with the first chord this alternates between notes 36 and 48.
      const int note = degree_note(chord, -2) + (b % 2 ? 12 : 0);
      add_note(out, bar_start + b * beat, beat * 0.9, midi_hz(note), midi_hz(note), Wave::Triangle, 0.35, rng, 2.0);
    }
    // Chord pad: three soft notes.
    for (int k = 0; k < 3; ++k) {
      // Every second scale degree makes a triad: chord 4 in major on root 60 gives 67, 71 and 74.
      const int note = degree_note(chord + 2 * k, 0);
      add_note(out, bar_start, 4 * beat, midi_hz(note), midi_hz(note), Wave::Sine, 0.08, rng, 1.0);
    }
    // Lead: eighth notes from the motif, shifted with the chord.
    for (int e = 0; e < 8; ++e) {
      // Even bars play the first eight entries of the motif, odd bars the last eight.
      const int m = motif[(bar % 2) * 8 + e];
      if (m < -50) continue;
      // Bars 0 and 1 of each four play the motif as drawn. For bars 2 and 3 the chords 5 and 3 in
      // major, or 2 and 6 in minor, give shifts of 2 and 0, so just bar 2 moves.
      const int shift = (bar / 2) % 2 ? chord % 3 : 0;
      const int note = degree_note(m + shift, arr.lead_high ? 1 : 0);
      add_note(out, bar_start + e * beat / 2, beat / 2 * 0.95, midi_hz(note), midi_hz(note),
               arr.lead_high ? Wave::Pulse : Wave::Square, arr.lead_volume, rng, 3.0);
    }
    if (arr.drums) {
      for (int b = 0; b < 4; ++b) {
        const double t = bar_start + b * beat;
        // A falling sine as a kick on beats 0 and 2, a noise burst on 1 and 3, and a short tick
        // halfway after each.
        if (b % 2 == 0)
          add_note(out, t, 0.12, 140, 50, Wave::Sine, 0.6, noise, 6.0);
        else
          add_note(out, t, 0.1, 3000, 2000, Wave::Noise, 0.25, noise, 8.0);
        add_note(out, t + beat / 2, 0.04, 8000, 8000, Wave::Noise, 0.08, noise, 10.0);
      }
    }
  }
  // Drops the spare sample and anything a note added past the end, so versions with equal bars and
  // tempo have exactly equal length.
  out.resize(static_cast<size_t>(bars * 4 * beat * kRate));
  // Each version is scaled on its own, so the volumes above set the balance between the voices,
  // not the final loudness.
  normalise(out, 0.7);
  return out;
}

// ---------------------------------------------------------------- effects

struct EffectSpec {
  // Becomes the file name and, with the tag, the row in sfx.json.
  std::string nid;
  std::string tag;
  // Gets an empty buffer to fill and a random stream seeded for this effect alone.
  std::function<void(Samples&, RandomStream&)> make;
};

void blip(Samples& s, RandomStream& r, double f, double dur = 0.06) { add_note(s, 0, dur, f, f, Wave::Square, 0.5, r, 3.0); }

// Each note lasts 1.6 steps and so rings into the next. Root 72 with steps 0, 4, 7, 12 plays notes
// 72, 76, 79 and 84.
void arpeggio(Samples& s, RandomStream& r, int root, const std::vector<int>& steps, double step_s, Wave w) {
  for (size_t i = 0; i < steps.size(); ++i) {
    const double f = midi_hz(root + steps[i]);
    add_note(s, i * step_s, step_s * 1.6, f, f, w, 0.45, r, 3.0);
  }
}

// A sine dropping one octave to f gives the body, and a noise burst over the first 60 percent
// gives the contact.
void thump(Samples& s, RandomStream& r, double f, double dur, double noise_vol) {
  add_note(s, 0, dur, f * 2, f, Wave::Sine, 0.7, r, 6.0);
  add_note(s, 0, dur * 0.6, 2500, 1200, Wave::Noise, noise_vol, r, 7.0);
}

// pitch scales both layers alike: at 0.9 the noise falls from 1620 to 360 and the sine from 162 to
// 54.
void hit(Samples& s, RandomStream& r, double pitch, double dur) {
  add_note(s, 0, dur, 1800 * pitch, 400 * pitch, Wave::Noise, 0.8, r, 5.0);
  add_note(s, 0, dur, 180 * pitch, 60 * pitch, Wave::Sine, 0.6, r, 5.0);
}

// The position in the list matters: generate_sounds gives the first entry seed 1 and the first
// effect serial, the next one seed 2, and so on. The lambdas run only later, when the list is
// complete.
std::vector<EffectSpec> effect_specs() {
  std::vector<EffectSpec> specs;
  // Menu sounds: "Select 1" to "Select 6" rise in pitch.
  for (int n = 1; n <= 6; ++n)
    specs.push_back({fmt::format("Select {}", n), "Menu",
                     [n](Samples& s, RandomStream& r) { blip(s, r, midi_hz(72 + n * 2)); blip(s, r, midi_hz(79 + n * 2), 0.04); }});
  specs.push_back({"Error", "Menu", [](Samples& s, RandomStream& r) {
                     // Two low tones, the second lower and longer, with a 10 ms gap between them.
                     add_note(s, 0, 0.09, 180, 180, Wave::Square, 0.5, r, 1.0);
                     add_note(s, 0.1, 0.14, 140, 140, Wave::Square, 0.5, r, 1.0);
                   }});
  specs.push_back({"Start", "Menu", [](Samples& s, RandomStream& r) { arpeggio(s, r, 72, {0, 4, 7, 12}, 0.07, Wave::Square); }});
  specs.push_back({"Save", "Menu", [](Samples& s, RandomStream& r) { arpeggio(s, r, 79, {0, 7}, 0.1, Wave::Sine); }});
  specs.push_back({"Info In", "Menu", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.12, 400, 1200, Wave::Triangle, 0.5, r, 1.5); }});
  specs.push_back({"Info Out", "Menu", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.12, 1200, 400, Wave::Triangle, 0.5, r, 1.5); }});
  specs.push_back({"Status_Character", "Menu", [](Samples& s, RandomStream& r) { blip(s, r, 660, 0.05); }});
  specs.push_back({"Status_Page_Change", "Menu", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.1, 600, 900, Wave::Pulse, 0.4, r, 2.0); }});
  specs.push_back({"TradeRight", "Menu", [](Samples& s, RandomStream& r) { arpeggio(s, r, 76, {0, 5}, 0.05, Wave::Square); }});
  specs.push_back({"GoldExchange", "Menu", [](Samples& s, RandomStream& r) { arpeggio(s, r, 84, {0, 4, 7, 12, 7, 12}, 0.04, Wave::Pulse); }});
  // Both blips start at 0, so they sound as a chord and the lower one rings on alone for the last
  // 30 ms.
  specs.push_back({"FormationSelect", "Menu", [](Samples& s, RandomStream& r) { blip(s, r, 880, 0.05); blip(s, r, 660, 0.08); }});
  specs.push_back({"Talk_Boop", "Dialog", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.03, 520, 520, Wave::Square, 0.3, r, 2.0); }});
  // Map and phase sounds.
  specs.push_back({"Next Turn", "Map", [](Samples& s, RandomStream& r) { arpeggio(s, r, 67, {0, 5, 7, 12}, 0.09, Wave::Pulse); }});
  specs.push_back({"Map In", "Map", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.25, 200, 800, Wave::Triangle, 0.5, r, 1.0); }});
  specs.push_back({"Map Out", "Map", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.25, 800, 200, Wave::Triangle, 0.5, r, 1.0); }});
  specs.push_back({"Surprise", "Map", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.2, 900, 1400, Wave::Square, 0.5, r, 2.0); }});
  // The second slide runs 5 Hz above the first at the start and 10 Hz at the end, which makes the
  // two beat against each other.
  specs.push_back({"Warp", "Map", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.5, 300, 1800, Wave::Sine, 0.6, r, 1.0); add_note(s, 0, 0.5, 305, 1810, Wave::Triangle, 0.3, r, 1.0); }});
  specs.push_back({"WarpEnd", "Map", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.4, 1800, 300, Wave::Sine, 0.6, r, 1.5); }});
  // The same five steps as the next effect in reverse order, from a root five notes higher.
  specs.push_back({"TurnwheelIn2", "Map", [](Samples& s, RandomStream& r) { arpeggio(s, r, 84, {12, 7, 3, 0, -5}, 0.06, Wave::Sine); }});
  specs.push_back({"TurnwheelOut", "Map", [](Samples& s, RandomStream& r) { arpeggio(s, r, 79, {-5, 0, 3, 7, 12}, 0.06, Wave::Sine); }});
  specs.push_back({"StageClear", "Event", [](Samples& s, RandomStream& r) { arpeggio(s, r, 72, {0, 4, 7, 12, 16, 19, 24}, 0.1, Wave::Square); }});
  specs.push_back({"victory_screen_sound", "Event", [](Samples& s, RandomStream& r) { arpeggio(s, r, 67, {0, 0, 0, 5, 9, 12}, 0.12, Wave::Pulse); }});
  specs.push_back({"ItemBreak", "Combat", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.3, 4000, 800, Wave::Noise, 0.6, r, 4.0); add_note(s, 0, 0.2, 1200, 300, Wave::Square, 0.3, r, 3.0); }});
  // Growth.
  specs.push_back({"Level Up", "Growth", [](Samples& s, RandomStream& r) { arpeggio(s, r, 72, {0, 4, 7, 12, 7, 12, 16, 19}, 0.08, Wave::Square); }});
  specs.push_back({"Level_Up_Level", "Growth", [](Samples& s, RandomStream& r) { arpeggio(s, r, 84, {0, 12}, 0.06, Wave::Pulse); }});
  specs.push_back({"Stat Up", "Growth", [](Samples& s, RandomStream& r) { arpeggio(s, r, 88, {0, 7}, 0.05, Wave::Pulse); }});
  specs.push_back({"Experience Gain", "Growth", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.5, 500, 1000, Wave::Pulse, 0.3, r, 0.5); }});
  specs.push_back({"HealBoop", "Growth", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.06, 1046, 1046, Wave::Sine, 0.5, r, 2.0); }});
  // Combat.
  for (int n = 1; n <= 5; ++n)
    specs.push_back({fmt::format("Attack Hit {}", n), "Combat",
                     [n](Samples& s, RandomStream& r) { hit(s, r, 0.8 + 0.1 * n, 0.18); }});
  // n is captured by value because the loop has ended by the time the lambda runs. The two hits
  // use pitches 0.9 and 1.1.
  for (int n = 1; n <= 2; ++n)
    specs.push_back({fmt::format("Critical Hit {}", n), "Combat", [n](Samples& s, RandomStream& r) {
                       hit(s, r, 0.7 + 0.2 * n, 0.35);
                       add_note(s, 0.02, 0.3, 2400, 600, Wave::Square, 0.25, r, 3.0);
                     }});
  // Two hits layered from the same start: a low one for the full length and one an octave higher
  // for the first half.
  specs.push_back({"Final Hit", "Combat", [](Samples& s, RandomStream& r) { hit(s, r, 0.6, 0.6); hit(s, r, 1.2, 0.3); }});
  specs.push_back({"No Damage", "Combat", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.25, 2200, 2100, Wave::Triangle, 0.5, r, 4.0); }});
  specs.push_back({"Attack Miss 2", "Combat", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.22, 600, 2400, Wave::Noise, 0.4, r, 2.0); }});
  specs.push_back({"Death", "Combat", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.6, 600, 80, Wave::Square, 0.5, r, 1.5); }});
  specs.push_back({"CombatDeath", "Combat", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.8, 400, 60, Wave::Triangle, 0.6, r, 1.0); add_note(s, 0, 0.5, 1200, 300, Wave::Noise, 0.3, r, 3.0); }});
  // Footsteps: every "Map_Step_" entry of the schedules.
  specs.push_back({"Map_Step_Infantry1", "Footsteps", [](Samples& s, RandomStream& r) { thump(s, r, 90, 0.07, 0.15); }});
  specs.push_back({"Map_Step_Infantry2", "Footsteps", [](Samples& s, RandomStream& r) { thump(s, r, 110, 0.07, 0.15); }});
  // The nearly steady high square tone adds a metallic ring to the thump.
  specs.push_back({"Map_Step_Armor1", "Footsteps", [](Samples& s, RandomStream& r) { thump(s, r, 70, 0.12, 0.3); add_note(s, 0, 0.08, 2600, 2500, Wave::Square, 0.12, r, 6.0); }});
  specs.push_back({"Map_Step_Armor2", "Footsteps", [](Samples& s, RandomStream& r) { thump(s, r, 80, 0.12, 0.3); add_note(s, 0, 0.08, 2200, 2100, Wave::Square, 0.12, r, 6.0); }});
  specs.push_back({"Map_Step_Mounted1", "Footsteps", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.04, 900, 500, Wave::Noise, 0.5, r, 8.0); }});
  specs.push_back({"Map_Step_Mounted2", "Footsteps", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.04, 1100, 600, Wave::Noise, 0.5, r, 8.0); }});
  specs.push_back({"Map_Step_Mounted3", "Footsteps", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.05, 700, 400, Wave::Noise, 0.6, r, 8.0); }});
  specs.push_back({"Map_Step_Flier", "Footsteps", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.2, 300, 900, Wave::Noise, 0.4, r, 1.0); }});
  specs.push_back({"Map_Step_Mogall", "Footsteps", [](Samples& s, RandomStream& r) { add_note(s, 0, 0.2, 220, 240, Wave::Sine, 0.4, r, 1.0); add_note(s, 0, 0.2, 330, 350, Wave::Sine, 0.2, r, 1.0); }});
  // Later additions stay at the end so that the effects above keep their
  // seeds and stream serials, and with them their bytes.
  // Banners for gained items, skills and gold: a bright rising fifth.
  specs.push_back({"Item", "Event", [](Samples& s, RandomStream& r) { arpeggio(s, r, 81, {0, 7, 12}, 0.07, Wave::Triangle); }});
  // Jumping between lore categories: a quick upward chirp.
  specs.push_back({"Info", "Menu", [](Samples& s, RandomStream& r) {
                     add_note(s, 0, 0.05, 700, 1000, Wave::Pulse, 0.4, r, 2.0);
                     // Starts where the slide ends, in time and in pitch, so the two are heard as
                     // one chirp that holds its top note.
                     add_note(s, 0.05, 0.05, 1000, 1000, Wave::Pulse, 0.3, r, 3.0);
                   }});
  // The miss of an animated duel: a falling swish, unlike the rising one of the map.
  specs.push_back({"Miss", "Combat", [](Samples& s, RandomStream& r) {
                     add_note(s, 0, 0.25, 2400, 500, Wave::Noise, 0.5, r, 3.0);
                     add_note(s, 0, 0.15, 900, 700, Wave::Sine, 0.15, r, 4.0);
                   }});
  // A unit swept onto or off the map: a quick rising swish with a low body.
  specs.push_back({"Sword Whoosh", "Map", [](Samples& s, RandomStream& r) {
                     add_note(s, 0, 0.22, 600, 3200, Wave::Noise, 0.55, r, 2.5);
                     add_note(s, 0, 0.18, 220, 330, Wave::Triangle, 0.2, r, 3.0);
                   }});
  return specs;
}

}  // namespace

// Composes and encodes the songs, then the effects, one at a time through the scratch folder. Each
// JSON list is written after its files, so a failed encoding throws before the list that would
// name them is replaced.
void generate_sounds(const fs::path& resources_dir, const fs::path& scratch_dir) {
  // The counter outlives a call, so without this a second call in the same process would number
  // the songs differently.
  g_serial = kFirstSongSerial;
  // Music.
  const std::vector<SongSpec> songs = {
      {"Main Theme", 11, 96, 60, false, 8, true, false, true, "Main Theme", 0},
      {"Player Phase", 23, 120, 62, false, 8, false, true, true, "Steady Advance", 1},
      {"Enemy Phase", 37, 132, 57, true, 8, false, false, true, "Shadows Move", 2},
      {"Chapter Sound", 41, 100, 65, false, 2, false, false, false, "A New Chapter", 3},
      // The game over screen's song: slow, low, in a minor key, without drums.
      {"Game Over", 53, 66, 55, true, 4, false, false, false, "Fallen Banners", 4},
  };
  const auto music_dir = resources_dir / "music";
  ordered_json music = ordered_json::array();
  for (const SongSpec& song : songs) {
    const Arrangement normal{song.drums, false, 0.22};
    encode(compose(song, song.bars, song.seed, normal), music_dir / (song.nid + ".ogg"), scratch_dir, 0);
    if (song.intro) {
      // The intro: the tune's first two bars, slower and without drums.
      SongSpec slow = song;
      // Three quarters of the tempo in whole numbers: 96 becomes 72, so the two bars last about
      // 6.7 s. The same seed gives the same motif, played through once.
      slow.tempo = song.tempo * 3 / 4;
      encode(compose(slow, 2, song.seed, Arrangement{false, false, 0.25}),
             music_dir / (song.nid + "-intro.ogg"), scratch_dir, 0);
    }
    if (song.battle) {
      // The battle variant: same length and tempo (the channels cross-fade
      // between the two while both play), with a higher lead and drums.
      encode(compose(song, song.bars, song.seed, Arrangement{true, true, 0.3}),
             music_dir / (song.nid + "-battle.ogg"), scratch_dir, 0);
    }
    // A row is read by position, not by key, for example ["Main Theme", true, false, "Main Theme",
    // 0].
    music.push_back(ordered_json::array({song.nid, song.intro, song.battle, song.name, song.soundroom_idx}));
  }
  write_project_json(music_dir / "music.json", music);

  // Sound effects. Their streams are numbered from a fixed serial of their
  // own, so that adding a song does not re-encode every effect file.
  g_serial = kFirstEffectSerial;
  const auto sfx_dir = resources_dir / "sfx";
  ordered_json sfx = ordered_json::array();
  int seed = 1;
  const auto specs = effect_specs();
  for (const EffectSpec& e : specs) {
    // A fresh stream for each effect keeps a change in how many numbers one effect draws from
    // altering the others.
    RandomStream rng(static_cast<std::uint64_t>(seed++));
    Samples s;
    e.make(s, rng);
    // Brings each effect to the same peak, so the volumes inside an effect only balance its
    // layers: a lone note at 0.3 ends up as loud at its peak as one at 0.5.
    normalise(s, 0.8);
    encode(s, sfx_dir / (e.nid + ".ogg"), scratch_dir, 0);
    sfx.push_back(ordered_json::array({e.nid, e.tag}));
  }
  write_project_json(sfx_dir / "sfx.json", sfx);
  std::cout << "sounds: " << songs.size() << " songs, " << specs.size() << " effects\n";
}

}  // namespace qv::tools
