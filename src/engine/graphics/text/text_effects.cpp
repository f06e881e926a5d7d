/*
 * Provides the effects that colour and shift chunks of text, and builds them from a tag id and
 * named arguments. A build finds the id's row in a table, lets bind_effect_args turn the named
 * arguments into values in the row's order, and passes them to the row's maker, which reads them
 * by position. After that, update() advances an effect by a frame and apply() adds its present
 * state to a TextSettings without changing the effect, so it can be applied repeatedly within one
 * frame. Coordinated effects never touch the settings: they only hand out chunk effects with
 * rising indexes.
 */
#include "engine/graphics/text/text_effects.h"

#include <array>
#include <cmath>
#include <numbers>

#include <random>

#include "utilities/cosmetic_random.h"

namespace qv {

namespace {

constexpr std::string_view kEndTag = "</>";

// sin(2 pi k / 30) for k = 0..29, shared by all sine effects.
const std::array<double, SinEffect::PERIOD>& sine_table() {
  // Filled on the first call and kept for the whole run. Each step is 12 degrees, so entry 5 is
  // sin 60, about 0.866.
  static const std::array<double, SinEffect::PERIOD> table = [] {
    std::array<double, SinEffect::PERIOD> t{};
    for (std::size_t k = 0; k < t.size(); ++k)
      t[k] = std::sin(2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(t.size()));
    return t;
  }();
  return table;
}

// A standard normal draw from the decoration generator, which all jitter
// shares and which stays apart from the game's seeded streams.
double jitter_normal() { return std::normal_distribution<double>(0.0, 1.0)(cosmetic_random()); }

// The built-in remainder takes the sign of a, which would be no use as a table index: -3 % 30 is
// -3, while this gives 27. Needs a positive m.
std::int64_t floor_mod(std::int64_t a, std::int64_t m) {
  const std::int64_t r = a % m;
  return r < 0 ? r + m : r;
}

// Rounds down where the built-in division rounds toward zero: -7 by 2 gives -4, not -3. Exact
// quotients stay as they are.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Holds a reference, so the value must outlive the start_tag call; as_tags keeps its converted
// numbers in locals for that.
struct NamedArg {
  std::string_view name;
  const EffectArg& value;
};

// "<id name=value ...>"
std::string start_tag(std::string_view id, std::initializer_list<NamedArg> args) {
  std::string tag = "<";
  tag += id;
  for (const NamedArg& arg : args) {
    tag += ' ';
    tag += arg.name;
    tag += '=';
    tag += effect_arg_text(arg.value);
  }
  tag += '>';
  return tag;
}

// std::get throws when the value holds another type, so the makers use this only for arguments
// declared as whole numbers.
std::int64_t whole(const EffectArg& value) { return std::get<std::int64_t>(value); }

// --- the tables --------------------------------------------------------------

const EffectArg kZero = std::int64_t{0};
const EffectArg kOne = std::int64_t{1};
const EffectArg kThree = std::int64_t{3};
const EffectArg kTwo = std::int64_t{2};
const EffectArg kWaveAmplitude = 3.5;

// The order of the rows in these lists is the order in which the makers below index their values,
// so change both together. std::nullopt as the default marks a required argument. The default
// constants must stay above the lists, since objects at this level are initialised from top to
// bottom.
const ArgSpec kColorArgs[] = {{"idx", ArgKind::WholeNumber, std::nullopt}, {"color", ArgKind::Any, std::nullopt}};
const ArgSpec kJitterArgs[] = {{"idx", ArgKind::WholeNumber, kZero},
                               {"magnitude", ArgKind::Number, kOne},
                               {"wait", ArgKind::PositiveWholeNumber, kThree}};
const ArgSpec kSinArgs[] = {{"idx", ArgKind::WholeNumber, kZero},
                            {"x_amplitude", ArgKind::Number, kZero},
                            {"y_amplitude", ArgKind::Number, kWaveAmplitude}};
const ArgSpec kJitter2Args[] = {{"magnitude", ArgKind::Number, kOne}, {"wait", ArgKind::PositiveWholeNumber, kThree}};
const ArgSpec kWaveArgs[] = {{"amplitude", ArgKind::Number, kWaveAmplitude}};
const ArgSpec kWave2Args[] = {{"x_amplitude", ArgKind::Number, kTwo}, {"y_amplitude", ArgKind::Number, kWaveAmplitude}};

// Each maker trusts that its vector has one value per ArgSpec, defaults filled in, and does no
// checks of its own.
const TextEffectKind kTextEffects[] = {
    {NoneEffect::NID, std::span<const ArgSpec>{},
     [](const std::vector<EffectArg>&) -> TextEffectPtr { return std::make_shared<NoneEffect>(); }},
    {ColorEffect::NID, kColorArgs,
     [](const std::vector<EffectArg>& v) -> TextEffectPtr { return std::make_shared<ColorEffect>(whole(v[0]), v[1]); }},
    {JitterEffect::NID, kJitterArgs,
     [](const std::vector<EffectArg>& v) -> TextEffectPtr {
       return std::make_shared<JitterEffect>(whole(v[0]), v[1], whole(v[2]));
     }},
    {SinEffect::NID, kSinArgs,
     [](const std::vector<EffectArg>& v) -> TextEffectPtr { return std::make_shared<SinEffect>(whole(v[0]), v[1], v[2]); }},
};

// Kept apart from the chunk effects because these rows build a generator of effects, not an effect
// that a chunk can carry.
const CoordinatedEffectKind kCoordinatedEffects[] = {
    {Jitter2Effect::NID, kJitter2Args,
     [](const std::vector<EffectArg>& v) -> std::unique_ptr<CoordinatedTextEffect> {
       return std::make_unique<Jitter2Effect>(v[0], whole(v[1]));
     }},
    {WaveEffect::NID, kWaveArgs,
     [](const std::vector<EffectArg>& v) -> std::unique_ptr<CoordinatedTextEffect> {
       return std::make_unique<WaveEffect>(v[0]);
     }},
    {Wave2Effect::NID, kWave2Args,
     [](const std::vector<EffectArg>& v) -> std::unique_ptr<CoordinatedTextEffect> {
       return std::make_unique<Wave2Effect>(v[0], v[1]);
     }},
};

// Linear search by exact, case-sensitive id; null when no row matches.
template <typename Kind>
const Kind* find_kind(std::span<const Kind> kinds, std::string_view id) {
  for (const Kind& kind : kinds)
    if (kind.id == id) return &kind;
  return nullptr;
}

}  // namespace

// Adds to whatever the settings already hold, so the caller starts with fresh ones for each chunk.
// Two offsets of 1 and 2 give 3, while of two colours the later stays.
void TextSettings::apply(const TextEffectList& effects) {
  for (const TextEffectPtr& effect : effects) effect->apply(*this);
}

// --- colour ----------------------------------------------------------------

ColorEffect::ColorEffect(std::int64_t idx, EffectArg color) : idx_(idx), color_(effect_arg_text(color)) {}

// Replaces the colour instead of blending, which is why the order of the list matters.
void ColorEffect::apply(TextSettings& settings) const { settings.color = color_; }

// The palette name itself is the tag, so "red" gives "<red>"; idx is not written back.
std::pair<std::string, std::string> ColorEffect::as_tags() const {
  return {"<" + color_ + ">", std::string(kEndTag)};
}

// --- jitter ----------------------------------------------------------------

JitterEffect::JitterEffect(std::int64_t idx, EffectArg magnitude, std::int64_t wait)
    : idx_(idx), magnitude_(std::move(magnitude)), wait_(wait < 1 ? 1 : wait) {
  // Gives the effect an offset before its first update. The wait is raised to at least 1 above
  // because update() divides by it.
  draw_jitter();
}

// Both axes get independent draws, x first, scaled by the magnitude. A magnitude of 0 keeps the
// text still but still uses up two random numbers.
void JitterEffect::draw_jitter() {
  const double m = effect_arg_number(magnitude_);
  const double gx = jitter_normal();
  const double gy = jitter_normal();
  jitter_ = {gx * m, gy * m};
}

// With a wait of 3 the count runs 1, 2, 0, so the offset changes on every third update and holds
// in between.
void JitterEffect::update() {
  count_ = (count_ + 1) % wait_;
  if (count_ == 0) draw_jitter();
}

void JitterEffect::apply(TextSettings& settings) const {
  settings.offset.x += jitter_.x;
  settings.offset.y += jitter_.y;
}

// Records the arguments only; an effect rebuilt from the tag draws offsets of its own.
std::pair<std::string, std::string> JitterEffect::as_tags() const {
  const EffectArg idx = idx_, wait = wait_;
  return {start_tag(NID, {{"idx", idx}, {"magnitude", magnitude_}, {"wait", wait}}), std::string(kEndTag)};
}

MaxOffset JitterEffect::max_offset() const {
  // The absolute value keeps the margins from turning negative: a magnitude of -2 reports 4 on
  // each side.
  const double reach = 2.0 * std::abs(effect_arg_number(magnitude_));
  return {reach, reach, reach, reach};
}

// --- sine ------------------------------------------------------------------

SinEffect::SinEffect(std::int64_t idx, EffectArg x_amplitude, EffectArg y_amplitude)
    : idx_(idx), x_amplitude_(std::move(x_amplitude)), y_amplitude_(std::move(y_amplitude)) {}

// Wrapping keeps the count within 0 to 29, one full turn of the sine table.
void SinEffect::update() { count_ = (count_ + 1) % PERIOD; }

void SinEffect::apply(TextSettings& settings) const {
  // Each idx step is worth 3 frames, so ten neighbouring characters span one whole wave. Count 28
  // with idx 1 gives 31, wrapped to 1; the sine there is about 0.208, which moves the text down by
  // about 0.73 at amplitude 3.5. floor_mod also keeps a negative idx inside the table.
  const std::int64_t position = floor_mod(count_ + floor_div(idx_ * PERIOD, 10), PERIOD);
  const double s = sine_table()[static_cast<std::size_t>(position)];
  settings.offset.x += s * effect_arg_number(x_amplitude_);
  settings.offset.y += s * effect_arg_number(y_amplitude_);
}

std::pair<std::string, std::string> SinEffect::as_tags() const {
  const EffectArg idx = idx_;
  return {start_tag(NID, {{"idx", idx}, {"x_amplitude", x_amplitude_}, {"y_amplitude", y_amplitude_}}),
          std::string(kEndTag)};
}

// North and south take the vertical amplitude, east and west the horizontal one. The sine never
// exceeds 1, so the amplitude bounds the move, whatever its sign.
MaxOffset SinEffect::max_offset() const {
  const double y = std::abs(effect_arg_number(y_amplitude_));
  const double x = std::abs(effect_arg_number(x_amplitude_));
  return {y, x, y, x};
}

// --- coordinated -----------------------------------------------------------

TextEffectPtr Jitter2Effect::next() { return std::make_shared<JitterEffect>(index_++, magnitude_, wait_); }

// The x amplitude of 0 makes the motion purely vertical. Since the index rises with each call,
// successive characters start at table positions 0, 3, 6 and so on.
TextEffectPtr WaveEffect::next() { return std::make_shared<SinEffect>(index_++, std::int64_t{0}, amplitude_); }

TextEffectPtr Wave2Effect::next() { return std::make_shared<SinEffect>(index_++, x_amplitude_, y_amplitude_); }

// --- tables and building ---------------------------------------------------

std::span<const TextEffectKind> text_effects() { return kTextEffects; }
std::span<const CoordinatedEffectKind> coordinated_text_effects() { return kCoordinatedEffects; }

// The pointer leads into a table that lives for the whole run, so callers may keep it but must not
// delete it; null means the id is unknown.
const TextEffectKind* find_text_effect(std::string_view id) { return find_kind(text_effects(), id); }

const CoordinatedEffectKind* find_coordinated_text_effect(std::string_view id) {
  return find_kind(coordinated_text_effects(), id);
}

// The base's own id is tested before the lookup, as it has no row and would otherwise be reported
// as merely unknown. Arguments are bound before the maker runs, so a rejected argument means no
// effect is built.
TextEffectPtr make_text_effect(std::string_view id, const EffectArgs& args) {
  if (id == TextEffect::NID) throw ValueError("TextEffect should not be directly instantiated");
  const TextEffectKind* kind = find_text_effect(id);
  if (!kind) throw ValueError("unknown text effect: " + std::string(id));
  return kind->make(bind_effect_args(kind->args, args));
}

// Follows the same steps as make_text_effect on the other table. Each call returns a new object
// counting from 0, owned by the caller, so separate tags don't share an index.
std::unique_ptr<CoordinatedTextEffect> make_coordinated_text_effect(std::string_view id, const EffectArgs& args) {
  if (id == CoordinatedTextEffect::NID) throw ValueError("CoordinatedTextEffect should not be directly instantiated");
  const CoordinatedEffectKind* kind = find_coordinated_text_effect(id);
  if (!kind) throw ValueError("unknown coordinated text effect: " + std::string(id));
  return kind->make(bind_effect_args(kind->args, args));
}

}  // namespace qv
