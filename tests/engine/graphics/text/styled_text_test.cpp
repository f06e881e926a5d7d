/*
 * Checks how a string with angle-bracket tags becomes chunks of text, each with a font and a list
 * of effects, and how that text is then sliced, animated and drawn. Opening tags push a new state
 * and closing tags return to the one before; a refused tag stays in the text and is logged.
 * Effects are held by shared pointers, so one update is seen by the chunks and slices that hold
 * the effect. Drawing can reuse pictures cached by position in the animation cycle, which the
 * tests choose through the clock or an explicit counter.
 */
#include "engine/graphics/text/styled_text.h"

#include <gtest/gtest.h>

#include "engine/graphics/text/font_fixture.h"
#include "utilities/cosmetic_random.h"
#include "engine/graphics/text/text_render.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using test::FontTest;
using test::same_pixels;

// The chunks as (text, font, effect forms).
std::vector<std::string> chunk_forms(const TaggedText& text) {
  // An empty effect list and a list with just the unnamed default colour both print as "[]". The
  // comma in "[, red]" is what shows that the default colour stands before red.
  std::vector<std::string> forms;
  for (const TaggedTextChunk& chunk : text) forms.push_back(chunk.str());
  return forms;
}

// Accepted tags leave nothing behind here, so a result equal to the input means that the tag was
// refused and no character was lost.
std::string all_text(const TaggedText& text) {
  std::string out;
  for (const TaggedTextChunk& chunk : text) out += chunk.text();
  return out;
}

// The sine must be the chunk's last, innermost effect: the cast throws std::bad_cast for another
// type, and the list must not be empty. The result refers to the shared effect itself, not to a
// copy, so its address can be compared.
const SinEffect& sine_of(const TaggedTextChunk& chunk) {
  return dynamic_cast<const SinEffect&>(*chunk.effects().back());
}

using StyledText = FontTest;

TEST_F(StyledText, AcceptedTagsOpenFontColourAndEffectStates) {
  const auto text = parse_styled_text("a<red>b<sin y_amplitude=2>c</>d</><narrow>e</><icon>Sword</>f", "text");
  EXPECT_EQ(chunk_forms(*text), (std::vector<std::string>{"a(text, [])", "b(text, [, red])", "c(text, [, red, sin])",
                                                          "d(text, [, red])", "e(narrow, [])", "Sword(icon, [])",
                                                          "f(text, [])"}));
  // Characters count, not chunks: six single letters plus the five of "Sword".
  EXPECT_EQ(text->size(), 11u);
  EXPECT_EQ(text->get_cycle_period(), 30);
  EXPECT_EQ(text->max_offset(), (MaxOffset{2, 0, 2, 0}));
  // Chunks of one state share one effect list; a nested state copies it.
  EXPECT_EQ(text->chunks()[1].shared_effects(), text->chunks()[3].shared_effects());
  // The nested list is a new list, but it copies pointers, so the red effect inside is still the
  // same object in both.
  EXPECT_NE(text->chunks()[1].shared_effects(), text->chunks()[2].shared_effects());
  EXPECT_EQ(text->chunks()[1].effects()[1], text->chunks()[2].effects()[1]);
  const auto sine = parse_styled_text("<sin y_amplitude=2>ab</>", "text");
  EXPECT_EQ(chunk_forms(*sine), (std::vector<std::string>{"ab(text, [, sin])"}));
  EXPECT_EQ(sine->get_cycle_period(), 30);
  EXPECT_EQ(dynamic_cast<const ColorEffect&>(*sine->chunks()[0].effects()[0]).idx(), 0);
  // The innermost colour wins; the default colour effect comes first.
  TextSettings settings;
  // Effects apply from the outside in, here yellow, blue, red, and each colour overwrites the one
  // before.
  settings.apply(parse_styled_text("<blue><red>x</></>", "text", "yellow")->chunks()[0].effects());
  EXPECT_EQ(settings.color, "red");
}

TEST_F(StyledText, RejectedTagsAreLoggedAndShownAsText) {
  struct Case {
    std::string styled;
    std::string warning;
  };
  // Each input has exactly one fault, so the log must hold one warning. Font and colour tags take
  // no arguments at all, while an effect tag is refused for an unknown name, a value out of range,
  // or spaces around "=".
  const Case cases[] = {
      {"a</>b", "Ignoring orphaned closing tag"},
      {"<text x=1>a", "Ignoring font tag with args: text x=1"},
      {"<icon big>a", "Ignoring font tag with args: icon big"},
      {"<red x=1>a", "Ignoring color tag with args: red x=1"},
      {"<sin speed=2>a", "Ignoring tag with malformed or nonexistent args: sin speed=2"},
      {"<jitter wait=0>a", "Ignoring tag with malformed or nonexistent args: jitter wait=0"},
      {"<sin y_amplitude = 2>a", "Ignoring tag with malformed or nonexistent args: sin y_amplitude = 2"},
      {"<cyan>a", "Ignoring unknown tag: cyan"},  // not a palette of "text"
      {"<>a", "Ignoring unknown tag: "},
      {"<text-blue>a", "Ignoring unknown tag: text-blue"},
      {"<wave amplitude=high>a", "Ignoring unknown tag: wave amplitude=high"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.styled);
    test::LogCapture log;
    const auto text = parse_styled_text(c.styled, "text");
    EXPECT_EQ(all_text(*text), c.styled);
    // Stops this test if the count is wrong, because the next check reads the first log line.
    ASSERT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_EQ(log.lines()[0].message, c.warning);
  }
}

TEST_F(StyledText, CoordinatedEffectsBecomeOneEffectPerCharacter) {
  // Each character needs its own sine with its own idx, so three characters give three chunks, and
  // the "!" after the closing tag is the fourth.
  const auto wave = parse_styled_text("<wave>xyz</>!", "text");
  ASSERT_EQ(wave->chunks().size(), 4u);
  for (std::int64_t i = 0; i < 3; ++i) {
    const TaggedTextChunk& chunk = wave->chunks()[static_cast<std::size_t>(i)];
    EXPECT_EQ(chunk.size(), 1u);
    EXPECT_EQ(sine_of(chunk).as_tags().first, "<sin idx=" + std::to_string(i) + " x_amplitude=0 y_amplitude=3.5>");
  }
  // Only the default colour is left once the wave is closed.
  EXPECT_EQ(wave->chunks()[3].effects().size(), 1u);

  // The space takes an index as well, so "b" gets idx=2. The given y_amplitude replaces the wave's
  // own value, while x_amplitude keeps its 2.
  EXPECT_EQ(expand_coordinated_effects("<red><wave2 y_amplitude=1>a b</></>"),
            "<red><sin idx=0 x_amplitude=2 y_amplitude=1>a</><sin idx=1 x_amplitude=2 y_amplitude=1> </>"
            "<sin idx=2 x_amplitude=2 y_amplitude=1>b</></>");

  // A wave that does not build stays an ordinary tag, which the parser
  // then refuses, and its closing tag is an orphan.
  test::LogCapture log;
  const auto refused = parse_styled_text("<wave speed=2>xyz</>", "text");
  EXPECT_EQ(all_text(*refused), "<wave speed=2>xyz</>");
  EXPECT_TRUE(log.contains("Ignoring unknown tag: wave speed=2"));
  EXPECT_TRUE(log.contains("Ignoring orphaned closing tag"));
}

TEST_F(StyledText, TagsHoldNoOpeningBracket) {
  // The first "<" cannot belong to the tag, since a second one follows before any ">"; it stays as
  // text and "<red>" still opens.
  const auto text = parse_styled_text("a<<red>b</> c", "text");
  EXPECT_EQ(chunk_forms(*text), (std::vector<std::string>{"a<(text, [])", "b(text, [, red])", " c(text, [])"}));
  EXPECT_EQ(all_text(*parse_styled_text("x < y", "text")), "x < y");
}

TEST_F(StyledText, SlicingByCharacterPosition) {
  auto text = TaggedText::create();
  text->append("ab", "text", nullptr);
  text->append("cdef", "narrow", nullptr);
  // A slice over the whole text returns the same object, so changing such a result changes the
  // original too.
  EXPECT_EQ(text->slice(0, 6).get(), text.get());
  EXPECT_EQ((*text)[TextSlice{}].get(), text.get());
  EXPECT_EQ(chunk_forms(*text->slice(2, 5)), (std::vector<std::string>{"cde(narrow, [])"}));
  // Positions 0 and 1 lie in the first chunk and 2 to 5 in the second, so 1 to 3 cuts across both
  // and each piece keeps its font.
  EXPECT_EQ(chunk_forms(*text->slice(1, 3)), (std::vector<std::string>{"b(text, [])", "c(narrow, [])"}));
  EXPECT_EQ(chunk_forms(*(*text)[3]), (std::vector<std::string>{"d(narrow, [])"}));
  EXPECT_EQ(text->slice(4, 2)->size(), 0u);
  EXPECT_EQ(text->slice(4, std::nullopt)->size(), 2u);

  // Returns a plain text when nothing is thrown, so a missing exception shows up as a mismatch in
  // the comparison.
  const auto error = [&](const TextKey& key) -> std::string {
    try {
      (*text)[key];
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  };
  // Any step is refused, even 1, which would change nothing.
  EXPECT_EQ(error(TextSlice{0, 2, 1}), "no support for indexing with a custom step 1");
  EXPECT_EQ(error(TextSlice{-1, 2, std::nullopt}), "no support for negative indexes -1:2");
  // A single index i is handled as the slice i to i + 1, hence "-1:0" in the message.
  EXPECT_EQ(error(std::int64_t{-1}), "no support for negative indexes -1:0");
  EXPECT_EQ(error(Value("a")), "only supports integer or slice keys not str");
  EXPECT_THROW((*text)[std::int64_t{6}], std::out_of_range);

  // Multi-byte characters count once.
  auto accented = TaggedText::create();
  // Five bytes in UTF-8 but three characters; a cut by bytes would split the two-byte letter.
  accented->append("\xC3\xA9t\xC3\xA9", "text", nullptr);
  EXPECT_EQ(accented->size(), 3u);
  EXPECT_EQ(accented->slice(1, 3)->chunks()[0].text(), "t\xC3\xA9");
}

TEST_F(StyledText, CyclePeriodIsTheLeastCommonMultiple) {
  auto text = TaggedText::create();
  text->append("a", "text", std::make_shared<TextEffectList>(TextEffectList{std::make_shared<SinEffect>()}));
  text->append("b", "text", std::make_shared<TextEffectList>(TextEffectList{std::make_shared<NoneEffect>()}));
  EXPECT_EQ(text->get_cycle_period(), 30);
  EXPECT_TRUE(text->set_caching_if_recommended());
  text->append("c", "text", std::make_shared<TextEffectList>(TextEffectList{std::make_shared<JitterEffect>()}));
  // 30 and the jitter's 1000003 have no common factor, so the period is their product, 30000090,
  // too long for either caching check.
  EXPECT_EQ(text->get_cycle_period(), 30000090);
  EXPECT_FALSE(text->set_caching_if_recommended());
  EXPECT_FALSE(text->set_caching_if_under_max_threshold());
}

TEST_F(StyledText, SharedEffectsAdvanceOncePerUpdate) {
  const auto text = parse_styled_text("<sin>ab<red>cd</>ef</>", "text");
  // Three chunks refer to one sine, yet two updates must give a count of 2, not 6. The slice
  // begins with "b", whose last effect is that same sine; the red chunk would not suit sine_of.
  ASSERT_EQ(text->chunks().size(), 3u);
  const auto slice = text->slice(1, 5);
  text->update_effects();
  text->update_effects();
  EXPECT_EQ(sine_of(text->chunks()[0]).count(), 2);
  EXPECT_EQ(&sine_of(slice->chunks()[0]), &sine_of(text->chunks()[0]));
}

TEST_F(StyledText, CachedPicturesArePerCyclePosition) {
  const auto text = parse_styled_text("<sin>Hello</>", "text");
  ASSERT_TRUE(text->set_caching_if_recommended());
  Surface first = canvas(), second = canvas();
  set_time(0);
  text->draw(first, {20, 10});
  text->update_effects();
  set_time(480);  // frame 30: the same cycle position
  // The update in between has moved the sine on, but the picture is looked up by frame, 30 modulo
  // 30 = 0, so the first one is reused.
  text->draw(second, {20, 10});
  EXPECT_EQ(text->cached_surfaces(), 1u);
  EXPECT_TRUE(same_pixels(first, second));

  // The picture is as wide as the text plus the offsets plus one, and 16
  // pixels high plus the offsets.
  Surface probe = engine::create_surface({1, 1}, true);
  // The height is 16 plus 7 for the vertical offsets, above and below together.
  Surface picture = engine::create_surface({text->width() + 1, 23}, true);
  text->test_draw(probe, {0, 0}, 5, picture);
  EXPECT_EQ(text->cached_surfaces(), 2u);
  EXPECT_FALSE(test::blank(picture));

  // The switch is static and so affects other texts as well; it has to be turned on again before
  // later tests draw.
  TaggedText::set_global_caching(false);
  Surface off = canvas();
  text->draw(off, {20, 10}, HAlignment::RIGHT);
  TaggedText::set_global_caching(true);
  EXPECT_EQ(text->cached_surfaces(), 2u);
}

TEST_F(StyledText, ForcedCachingStopsGrowingAtItsLimit) {
  seed_cosmetic_random(3);
  const auto text = parse_styled_text("<jitter>a</>", "fixture");
  text->force_enable_caching();
  Surface surf = canvas(16, 16);
  test::LogCapture log;
  // Each counter is a new cycle position. Once the limit is reached, the last five draws add no
  // picture, and together they log one warning.
  for (std::int64_t counter = 0; counter < static_cast<std::int64_t>(kMaxCachedSurfaces) + 5; ++counter)
    text->test_draw(surf, {4, 4}, counter, engine::create_surface({1, 1}, true));
  EXPECT_EQ(text->cached_surfaces(), kMaxCachedSurfaces);
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
}

TEST_F(StyledText, StyledTextRendersOnceInItsFirstState) {
  Surface rendered = canvas(), parsed = canvas();
  render_styled_text("<wave>Hi</> <blue>there</>", "text", "", rendered, {120, 4}, HAlignment::CENTER);
  parse_styled_text("<wave>Hi</> <blue>there</>", "text")->draw(parsed, {120, 4}, HAlignment::CENTER);
  // Without this check, two empty canvases would also compare as equal.
  EXPECT_FALSE(test::blank(rendered));
  EXPECT_TRUE(same_pixels(rendered, parsed));
}

}  // namespace
}  // namespace qv
