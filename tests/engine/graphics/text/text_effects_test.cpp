/*
 * Checks the text effects on their own, without parsing or drawing. An effect keeps its state,
 * update() moves it on by one frame, and apply() adds its current offset or sets its colour in a
 * TextSettings. Effects can be built directly, by name with checked arguments, or one after
 * another from a coordinated effect, and they can write themselves as tags. Jitter takes its
 * values from the shared cosmetic random source, so tests that depend on them seed it first.
 */
#include "engine/graphics/text/text_effects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "utilities/cosmetic_random.h"

namespace qv {
namespace {

// Starts from fresh settings, so the result is the contribution of this one effect. Reading it
// does not advance the effect.
TextOffset offset_of(const TextEffect& effect) {
  TextSettings settings;
  effect.apply(settings);
  return settings.offset;
}

TEST(TextEffects, SineOffsetFollowsTheSharedTable) {
  struct Case {
    std::int64_t idx;
    int updates;
    double expected_y;
  };
  // One idx is worth three table entries, so idx 1 without updates stands at 3 of 30, which gives
  // about 2.06. For idx -1 the position is -3 and must wrap round to 27.
  const double step = 3.5 * std::sin(2 * 3.14159265358979 * 3 / 30);  // 36 degrees
  for (const Case c : {Case{0, 0, 0.0}, Case{0, 7, 3.5 * std::sin(2 * 3.14159265358979 * 7 / 30)},
                       Case{0, 15, 0.0}, Case{1, 0, step}, Case{-1, 0, -step}, Case{0, 30, 0.0}}) {
    SCOPED_TRACE(testing::Message() << "idx " << c.idx << ", " << c.updates << " updates");
    SinEffect sine(c.idx, std::int64_t{0}, 3.5);
    for (int i = 0; i < c.updates; ++i) sine.update();
    const TextOffset offset = offset_of(sine);
    EXPECT_NEAR(offset.y, c.expected_y, 1e-9);
    EXPECT_NEAR(offset.x, 0.0, 1e-12);
  }
  // Entry 7 is 84 degrees, close to the peak: 3.5 * 0.9945 is about 3.48.
  SinEffect seventh(0, std::int64_t{0}, 3.5);
  for (int i = 0; i < 7; ++i) seventh.update();
  EXPECT_NEAR(offset_of(seventh).y, 3.48, 0.01);
}

TEST(TextEffects, JitterHoldsForWaitFrames) {
  // Seeding must come before construction, because the constructor already draws the first offset.
  seed_cosmetic_random(17);
  JitterEffect jitter(0, std::int64_t{1}, 3);
  std::vector<int> changed_at;
  TextOffset last = jitter.jitter();
  for (int update = 1; update <= 10; ++update) {
    jitter.update();
    const TextOffset now = jitter.jitter();
    // A new draw equal to the old one would go unnoticed here, so the list of changes relies on
    // the fixed seed.
    if (now.x != last.x || now.y != last.y) changed_at.push_back(update);
    last = now;
  }
  EXPECT_EQ(changed_at, (std::vector<int>{3, 6, 9}));
  const TextOffset applied = offset_of(jitter);
  EXPECT_EQ(applied.x, last.x);
  EXPECT_EQ(applied.y, last.y);

  // The same seed before each construction gives the same first draw, so the two objects can be
  // compared even though their idx differs.
  seed_cosmetic_random(17);
  const TextOffset replay = JitterEffect(0, std::int64_t{1}, 3).jitter();
  seed_cosmetic_random(17);
  EXPECT_EQ(JitterEffect(5, std::int64_t{1}, 3).jitter().x, replay.x);  // idx does not change the draw
}

TEST(TextEffects, LargestOffsetsAndPeriods) {
  const JitterEffect jitter(0, std::int64_t{-2}, 3);
  // The bound is positive even for a negative magnitude: -2 gives 4 on each side.
  EXPECT_EQ(jitter.max_offset(), (MaxOffset{4, 4, 4, 4}));
  EXPECT_EQ(jitter.cycle_period(), 1000003);
  const SinEffect sine(0, std::int64_t{2}, 3.5);
  // The first and third entries are vertical and the second and fourth horizontal.
  EXPECT_EQ(sine.max_offset(), (MaxOffset{3.5, 2, 3.5, 2}));
  EXPECT_EQ(sine.cycle_period(), 30);
  EXPECT_EQ(ColorEffect(0, std::string("red")).max_offset(), (MaxOffset{0, 0, 0, 0}));
  EXPECT_EQ(NoneEffect().cycle_period(), 1);
}

TEST(TextEffects, EffectsWriteTagsThatReadBackTheSame) {
  WaveEffect wave;
  TextEffectPtr fifth;
  // The wave counts from 0 and goes up with each call, so the fifth effect has idx 4.
  for (int i = 0; i < 5; ++i) fifth = wave.next();
  EXPECT_EQ(fifth->as_tags(), (std::pair<std::string, std::string>{"<sin idx=4 x_amplitude=0 y_amplitude=3.5>", "</>"}));
  EXPECT_EQ(JitterEffect(2, 1.5, 4).as_tags().first, "<jitter idx=2 magnitude=1.5 wait=4>");
  // A colour tag is just the colour's name; its idx is not written.
  EXPECT_EQ(ColorEffect(0, std::string("blue")).as_tags(), (std::pair<std::string, std::string>{"<blue>", "</>"}));
  EXPECT_EQ(NoneEffect().as_tags(), (std::pair<std::string, std::string>{"", ""}));

  for (const EffectArg& value : {EffectArg{3.5}, EffectArg{2.0}, EffectArg{0.1}, EffectArg{1e16}, EffectArg{-7.25},
                                EffectArg{std::int64_t{-7}}, EffectArg{std::int64_t{0}}, EffectArg{std::string("red")}}) {
    SCOPED_TRACE(effect_arg_text(value));
    // The type has to survive as well as the value: 2.0 is written with its decimal point, since
    // "2" would read back as an integer.
    EXPECT_EQ(parse_effect_arg(effect_arg_text(value)), value);
  }
  EXPECT_EQ(effect_arg_text(EffectArg{2.0}), "2.0");
  EXPECT_EQ(parse_effect_arg("-.5"), EffectArg{-0.5});
  EXPECT_EQ(parse_effect_arg("1e3"), EffectArg{1000.0});
  EXPECT_EQ(parse_effect_arg("+4"), EffectArg{std::int64_t{4}});
  // Text that is not a complete number falls back to a string instead of failing.
  EXPECT_EQ(parse_effect_arg("3.5.1"), EffectArg{std::string("3.5.1")});
}

TEST(TextEffects, BuildingByNameChecksTheArguments) {
  struct Case {
    std::string_view id;
    EffectArgs args;
    bool builds;
  };
  // An integer is accepted for an amplitude, but a fraction is not accepted for idx. A colour must
  // be given, though it may be an integer, and wait must be above 0.
  const Case cases[] = {
      {"sin", {{"y_amplitude", std::int64_t{2}}}, true},
      {"sin", {{"idx", 1.5}}, false},
      {"sin", {{"speed", std::int64_t{2}}}, false},
      {"jitter", {{"wait", std::int64_t{0}}}, false},
      {"jitter", {{"wait", std::int64_t{1}}, {"magnitude", 0.5}}, true},
      {"jitter", {{"magnitude", std::string("big")}}, false},
      {"color", {{"idx", std::int64_t{0}}}, false},
      {"color", {{"idx", std::int64_t{0}}, {"color", std::int64_t{3}}}, true},
      {"None", {}, true},
      {"None", {{"idx", std::int64_t{0}}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    if (c.builds) {
      EXPECT_EQ(make_text_effect(c.id, c.args)->nid(), c.id);
    } else {
      EXPECT_THROW(make_text_effect(c.id, c.args), EffectArgumentError);
    }
  }
  EXPECT_THROW(make_coordinated_text_effect("wave", {{"amplitude", std::string("high")}}), EffectArgumentError);
  // Given arguments replace only their own defaults, so jitter2 below keeps magnitude 1 while wait
  // becomes 5.
  EXPECT_EQ(make_coordinated_text_effect("wave2")->next()->as_tags().first, "<sin idx=0 x_amplitude=2 y_amplitude=3.5>");
  EXPECT_EQ(make_coordinated_text_effect("jitter2", {{"wait", std::int64_t{5}}})->next()->as_tags().first,
            "<jitter idx=0 magnitude=1 wait=5>");
}

TEST(TextEffects, BasesCannotBeBuilt) {
  try {
    make_text_effect("text_effect");
    // Reached only when nothing was thrown; it ends the whole test, so the second half would not
    // run.
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "TextEffect should not be directly instantiated");
  }
  try {
    make_coordinated_text_effect("coordinated_text_effect");
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "CoordinatedTextEffect should not be directly instantiated");
  }
  // The compiler already refuses to construct these directly, which leaves building by name as the
  // route that needs an error at run time.
  static_assert(std::is_abstract_v<TextEffect> && std::is_abstract_v<CoordinatedTextEffect>);
}

TEST(TextEffects, SettingsApplyEffectsInOrder) {
  TextSettings settings;
  // Colours overwrite each other while offsets add up. Both sines stand at 36 degrees, where s is
  // about 0.588, so x is 2s + 2s, about 2.35, and y is s + s, about 1.18.
  settings.apply({std::make_shared<ColorEffect>(0, std::string("red")), std::make_shared<SinEffect>(1, 2.0, 1.0),
                  std::make_shared<ColorEffect>(0, std::string("blue")), std::make_shared<SinEffect>(1, 2.0, 1.0)});
  EXPECT_EQ(settings.color, "blue");
  const double s = std::sin(2 * 3.14159265358979 * 3 / 30);
  EXPECT_NEAR(settings.offset.x, 4 * s, 1e-9);
  EXPECT_NEAR(settings.offset.y, 2 * s, 1e-9);
}

}  // namespace
}  // namespace qv
