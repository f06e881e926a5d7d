#pragma once
// Text effects of styled text: each chunk of a tagged text carries a list
// of effects that set its colour and move it before it is drawn. Effects
// advance once a frame, write themselves back as tags, and say how far
// they can move text so a cached picture can hold every frame of them.
//
// Chunk effects (text_effects(), by tag id):
//   "None"    NoneEffect    nothing
//   "color"   ColorEffect   idx, color (both required): sets the colour
//   "jitter"  JitterEffect  idx 0, magnitude 1, wait 3: a random offset
//                           drawn anew every `wait` frames from the
//                           decoration generator (never replayed)
//   "sin"     SinEffect     idx 0, x_amplitude 0, y_amplitude 3.5: an
//                           offset along a 30-frame sine, phase 3 frames
//                           per idx
// Coordinated effects (coordinated_text_effects()) give one chunk effect
// per character with a rising idx:
//   "jitter2" magnitude 1, wait 3           -> JitterEffect(idx, magnitude, wait)
//   "wave"    amplitude 3.5                 -> SinEffect(idx, 0, amplitude)
//   "wave2"   x_amplitude 2, y_amplitude 3.5 -> SinEffect(idx, x_amplitude, y_amplitude)
//
// Cycle periods are in frames: 1 for still effects, 30 for the sine and
// the prime 1000003 for jitter, so text with jitter is never cached unless
// forced.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/graphics/text/effect_args.h"

namespace qv {

// A cycle period short enough to cache every frame of (4 seconds), and
// the longest one worth caching (10 seconds).
inline constexpr std::int64_t RECOMMENDED_CYCLE_PERIOD = 240;
inline constexpr std::int64_t MAX_RECOMMENDED_CYCLE_PERIOD = 600;

struct TextOffset {
  double x = 0.0;  // right is positive
  double y = 0.0;  // down is positive
};

// The largest move an effect can give, in the order north, east, south, west.
using MaxOffset = std::array<double, 4>;

class TextEffect;
using TextEffectPtr = std::shared_ptr<TextEffect>;
using TextEffectList = std::vector<TextEffectPtr>;

// What the effects of one chunk make of it before it is drawn.
struct TextSettings {
  std::string color;  // a palette name; empty: the font's default colour
  TextOffset offset;

  // Applies each effect in order: a later colour wins, offsets add up.
  void apply(const TextEffectList& effects);
};

// The base of the chunk effects; it cannot be built itself.
class TextEffect {
 public:
  static constexpr std::string_view NID = "text_effect";

  virtual ~TextEffect() = default;
  virtual std::string_view nid() const = 0;
  // Frames after which the effect repeats.
  virtual std::int64_t cycle_period() const { return 1; }
  // Advances the effect by one frame.
  virtual void update() {}
  virtual void apply(TextSettings& settings) const {}
  // The start and end tags that recreate the effect in styled text.
  virtual std::pair<std::string, std::string> as_tags() const { return {}; }
  virtual MaxOffset max_offset() const { return {}; }
  // Its text form in logs.
  virtual std::string str() const { return std::string(nid()); }

 protected:
  TextEffect() = default;
};

class NoneEffect final : public TextEffect {
 public:
  static constexpr std::string_view NID = "None";
  std::string_view nid() const override { return NID; }
};

class ColorEffect final : public TextEffect {
 public:
  static constexpr std::string_view NID = "color";
  ColorEffect(std::int64_t idx, EffectArg color);

  std::string_view nid() const override { return NID; }
  void apply(TextSettings& settings) const override;
  std::pair<std::string, std::string> as_tags() const override;
  std::string str() const override { return color_; }
  std::int64_t idx() const { return idx_; }
  const std::string& color() const { return color_; }

 private:
  std::int64_t idx_;
  std::string color_;
};

class JitterEffect final : public TextEffect {
 public:
  static constexpr std::string_view NID = "jitter";
  static constexpr std::int64_t PERIOD = 1000003;
  // Draws its first jitter.
  JitterEffect(std::int64_t idx = 0, EffectArg magnitude = std::int64_t{1}, std::int64_t wait = 3);

  std::string_view nid() const override { return NID; }
  std::int64_t cycle_period() const override { return PERIOD; }
  // Every `wait` frames a new jitter is drawn.
  void update() override;
  void apply(TextSettings& settings) const override;
  std::pair<std::string, std::string> as_tags() const override;
  MaxOffset max_offset() const override;
  TextOffset jitter() const { return jitter_; }

 private:
  void draw_jitter();

  std::int64_t idx_;
  EffectArg magnitude_;
  std::int64_t wait_;
  TextOffset jitter_;
  std::int64_t count_ = 0;
};

class SinEffect final : public TextEffect {
 public:
  static constexpr std::string_view NID = "sin";
  static constexpr std::int64_t PERIOD = 30;
  SinEffect(std::int64_t idx = 0, EffectArg x_amplitude = std::int64_t{0}, EffectArg y_amplitude = 3.5);

  std::string_view nid() const override { return NID; }
  std::int64_t cycle_period() const override { return PERIOD; }
  void update() override;
  // Adds (x, y amplitude) times the sine at (count + 3 x idx) mod 30.
  void apply(TextSettings& settings) const override;
  std::pair<std::string, std::string> as_tags() const override;
  MaxOffset max_offset() const override;
  std::int64_t count() const { return count_; }

 private:
  std::int64_t idx_;
  EffectArg x_amplitude_;
  EffectArg y_amplitude_;
  std::int64_t count_ = 0;
};

// The base of the coordinated effects; it cannot be built itself. Each
// keeps an index from 0 that rises with every next().
class CoordinatedTextEffect {
 public:
  static constexpr std::string_view NID = "coordinated_text_effect";

  virtual ~CoordinatedTextEffect() = default;
  virtual std::string_view nid() const = 0;
  // The chunk effect of the next character.
  virtual TextEffectPtr next() = 0;
  std::string str() const { return std::string(nid()); }

 protected:
  CoordinatedTextEffect() = default;
  std::int64_t index_ = 0;
};

class Jitter2Effect final : public CoordinatedTextEffect {
 public:
  static constexpr std::string_view NID = "jitter2";
  Jitter2Effect(EffectArg magnitude = std::int64_t{1}, std::int64_t wait = 3)
      : magnitude_(std::move(magnitude)), wait_(wait) {}
  std::string_view nid() const override { return NID; }
  TextEffectPtr next() override;

 private:
  EffectArg magnitude_;
  std::int64_t wait_;
};

class WaveEffect final : public CoordinatedTextEffect {
 public:
  static constexpr std::string_view NID = "wave";
  explicit WaveEffect(EffectArg amplitude = 3.5) : amplitude_(std::move(amplitude)) {}
  std::string_view nid() const override { return NID; }
  TextEffectPtr next() override;

 private:
  EffectArg amplitude_;
};

class Wave2Effect final : public CoordinatedTextEffect {
 public:
  static constexpr std::string_view NID = "wave2";
  Wave2Effect(EffectArg x_amplitude = std::int64_t{2}, EffectArg y_amplitude = 3.5)
      : x_amplitude_(std::move(x_amplitude)), y_amplitude_(std::move(y_amplitude)) {}
  std::string_view nid() const override { return NID; }
  TextEffectPtr next() override;

 private:
  EffectArg x_amplitude_;
  EffectArg y_amplitude_;
};

// One row of an effect table: the tag id, the arguments the class takes,
// and how it is built from their values (in argument order).
template <typename Made>
struct EffectKind {
  std::string_view id;
  std::span<const ArgSpec> args;
  Made (*make)(const std::vector<EffectArg>& values);
};
using TextEffectKind = EffectKind<TextEffectPtr>;
using CoordinatedEffectKind = EffectKind<std::unique_ptr<CoordinatedTextEffect>>;

// TEXT_EFFECTS and COORDINATED_TEXT_EFFECTS.
std::span<const TextEffectKind> text_effects();
std::span<const CoordinatedEffectKind> coordinated_text_effects();
const TextEffectKind* find_text_effect(std::string_view id);
const CoordinatedEffectKind* find_coordinated_text_effect(std::string_view id);

// Builds the effect of a tag id from arguments by name. Throws
// EffectArgumentError for arguments the class does not accept, and
// ValueError for an id of no table ("TextEffect should not be directly
// instantiated" and "CoordinatedTextEffect should not be directly
// instantiated" for the bases' own ids).
TextEffectPtr make_text_effect(std::string_view id, const EffectArgs& args = {});
std::unique_ptr<CoordinatedTextEffect> make_coordinated_text_effect(std::string_view id, const EffectArgs& args = {});

}  // namespace qv
