// Banners (texts, articles, sounds, sizes, timing, drawing, the alert
// records they are made from) and the pennant's scroll and slide-in.

#include "engine/hud/banner.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/database/component_prefab.h"
#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_render.h"
#include "engine/graphics/widgets/widget_fixture.h"
#include "engine/hud/alert_banner.h"
#include "engine/hud/pennant.h"
#include "harness/golden_image.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/sound/sound_rig.h"
#include "engine/sound/sound_thread.h"
#include "utilities/value.h"

namespace qv {
namespace {

constexpr engine::Color kGrey{90, 90, 90, 255}, kRed{255, 0, 0, 255};
constexpr std::int64_t kStart = 10000;

class BannerTest : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    rig.resources->add_sfx("Item");
    rig.resources->add_sfx("ItemBreak");
    // The sounds are added before the controller is moved into the global slot. The rig keeps its
    // mixer, which is how plays() can still see what was played.
    saved_sound_ = replace_sound_thread(std::move(rig.controller));
    add_sprite("menu_bg_base", solid(24, 24, kGrey));
    add_sprite("menu_gem_small", solid(4, 4, kRed));
    add_sprite("pennant_bg", solid(240, 16, kGrey));
    tova->name = "Tova";
    raider->name = "Raider";
    // The team decides the sound of a theft: a thief outside the allied teams gets the sound of a
    // loss.
    raider->team = "enemy";
  }
  void TearDown() override {
    // The previous controller goes back before the rig is destroyed with the fixture, so the
    // global slot does not keep a controller whose rig is gone.
    replace_sound_thread(std::move(saved_sound_));
    WidgetTest::TearDown();
  }

  std::vector<std::string> plays() const {
    std::vector<std::string> names;
    for (const auto& play : rig.mixer->plays) names.push_back(play.sample);
    return names;
  }

  static std::unique_ptr<ItemObject> item(const std::string& name) {
    // The first argument is the same for each item, so a banner that read it instead of the name
    // would show "Thing" and fail the text checks.
    return std::make_unique<ItemObject>("Thing", name, "");
  }

  test::SoundRig rig;
  std::shared_ptr<UnitObject> tova = std::make_shared<UnitObject>("tova");
  std::shared_ptr<UnitObject> raider = std::make_shared<UnitObject>("raider");

 private:
  std::unique_ptr<SoundController> saved_sound_;
};

TEST_F(BannerTest, ItemNamesChooseTheirArticle) {
  struct Case {
    std::string name;
    std::string text;
  };
  // The article follows the first letter in either case, as "Axe" and "elixir" show. The
  // possessive "Hero's Crest" takes none, and neither does an empty name, which has no first
  // letter to look at.
  const std::vector<Case> cases = {
      {"Sword", "<blue>Tova</> got a <blue>Sword</>."},
      {"Axe", "<blue>Tova</> got an <blue>Axe</>."},
      {"elixir", "<blue>Tova</> got an <blue>elixir</>."},
      {"Hero's Crest", "<blue>Tova</> got <blue>Hero's Crest</>."},
      {"", "<blue>Tova</> got <blue></>."},
  };
  for (const Case& c : cases) {
    const auto thing = item(c.name);
    const Banner b = banner::AcquiredItem(*tova, *thing);
    EXPECT_EQ(b.text, c.text) << c.name;
    EXPECT_EQ(b.sound, "Item") << c.name;
    EXPECT_EQ(b.kind(), BannerKind::AcquiredItem);
  }
}

TEST_F(BannerTest, EveryKindFormatsItsTextAndChoosesItsSound) {
  const auto axe = item("Axe");
  const SkillObject vantage("Vantage", "Vantage", "");
  struct Case {
    // Each case holds a function, so its banner is made inside the loop. The lambdas capture by
    // reference, which is sound because the item and the skill outlive the table.
    std::function<Banner()> make;
    std::string text;
    // An empty optional means a silent banner, as for a Custom one given no sound. The other kinds
    // in the table have a fixed sound or take one as an argument.
    std::optional<std::string> sound;
  };
  const std::vector<Case> cases = {
      {[&] { return banner::StoleItem(*tova, *axe, db().teams.allies()); }, "<blue>Tova</> stole an <blue>Axe</>.", "Item"},
      {[&] { return banner::StoleItem(*raider, *axe, db().teams.allies()); }, "<blue>Raider</> stole an <blue>Axe</>.", "ItemBreak"},
      {[&] { return banner::SentToConvoy(*axe); }, "<blue>Axe</> sent to convoy.", "Item"},
      {[&] { return banner::LostItem(*axe); }, "<blue>Axe</> was discarded.", "ItemBreak"},
      {[&] { return banner::BrokenItem(*tova, *axe); }, "<blue>Axe</> broke.", "ItemBreak"},
      {[&] { return banner::TakeItem(*tova, *axe); }, "<blue>Tova</> lost <blue>Axe</>.", "ItemBreak"},
      {[&] { return banner::GainWexp(*tova, "B", "Axe"); }, "<blue>Tova</> reached rank <blue>B</>.", "Item"},
      {[&] { return banner::GiveSkill(*tova, vantage); }, "<blue>Tova</> got <blue>Vantage</>.", "Item"},
      {[&] { return banner::TakeSkill(*tova, vantage); }, "<blue>Tova</> lost <blue>Vantage</>.", "Item"},
      {[&] { return banner::Custom("Must select at least 1 unit!"); }, "Must select at least 1 unit!", std::nullopt},
      {[&] { return banner::Advanced("<blue>500</> gold", "GoldExchange"); }, "<blue>500</> gold", "GoldExchange"},
      {[&] { return banner::CustomIcon("Saved", "Sword", "Select 1"); }, "Saved", "Select 1"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Banner b = cases[i].make();
    EXPECT_EQ(b.text, cases[i].text) << i;
    EXPECT_EQ(b.sound, cases[i].sound) << i;
  }
}

TEST_F(BannerTest, WidthRoundsTheTextDownToEightAndAddsTheIcon) {
  struct Case {
    int text_width;
    bool icon;
    int length;
  };
  // The text width is cut to a multiple of 8, then 16 is added, and 16 more for an icon. So 103
  // becomes 96 + 16 = 112, while 104 is already a multiple and gives 120.
  for (const Case& c : std::vector<Case>{{100, true, 128}, {100, false, 112}, {103, false, 112}, {104, false, 120},
                                         {0, false, 16}})
    EXPECT_EQ(banner_length(c.text_width, c.icon), c.length) << c.text_width << " " << c.icon;

  // Ten "m" are 100 pixels of text: with an icon the banner is 128 x 24,
  // drawn (with its 2-pixel gem margin and 4-pixel top) centred on (120, 80).
  ASSERT_EQ(rendered_text_width({"text"}, {"mmmmmmmmmm"}), 100);
  Banner b = banner::CustomIcon("mmmmmmmmmm", "Sword");
  EXPECT_EQ(b.size, (engine::Size{128, 24}));
  Surface screen = canvas();
  b.draw(screen, sprites());
  // The surface is 128 + 2 by 24 + 4 pixels. Centring it on (120, 80) puts its corner at 120 - 65
  // = 55 and 80 - 14 = 66.
  EXPECT_EQ(drawn_box(screen), (engine::Rect{55, 66, 130, 28}));
  // The gem sits at the top-left corner; the text starts 22 pixels in,
  // past the icon's place.
  EXPECT_GT(screen.get_at(56, 67).r, screen.get_at(56, 67).g);
  EXPECT_EQ(b.surf.get_size(), (engine::Size{130, 28}));
  EXPECT_LT(b.surf.get_at(60, 20).a, 255) << "the background is slightly transparent";
}

TEST_F(BannerTest, FirstUpdatePlaysOnceButtonsWaitAndTheBannerEndsAfter3000) {
  const auto axe = item("Axe");
  Banner b = banner::AcquiredItem(*tova, *axe);
  EXPECT_FALSE(b.update_flag);
  // Until the first update a button cannot dismiss the banner, however late the time passed in.
  // Otherwise a press could remove a banner the player has not seen.
  EXPECT_FALSE(dismissed_by_button(b, kStart + 5000)) << "not shown yet";
  at(kStart);
  b.update(get_sound_thread());
  at(kStart + 16);
  // The second update neither plays the sound again nor moves the start time; the limits below all
  // count from the first update.
  b.update(get_sound_thread());
  EXPECT_EQ(plays(), std::vector<std::string>{"Item"});
  EXPECT_EQ(b.time_to_start, kStart);

  // A button press counts only once the banner has been up for a while: 200 ms is too early, 400
  // ms is enough.
  EXPECT_FALSE(dismissed_by_button(b, kStart + 200));
  EXPECT_TRUE(dismissed_by_button(b, kStart + 400));

  at(kStart + 3000);
  // The limit is exclusive: at exactly 3000 ms the banner stays, and one millisecond later it asks
  // to be removed.
  b.update(get_sound_thread());
  EXPECT_FALSE(b.remove_flag);
  at(kStart + 3001);
  b.update(get_sound_thread());
  EXPECT_TRUE(b.remove_flag);
  EXPECT_EQ(plays().size(), 1u);
}

TEST_F(BannerTest, AlertRecordsBecomeTheirBanners) {
  const std::optional<Banner> custom = banner_from_alert(
      game(), Value::make_record("Custom", Value::dict({{"text", Value("Turnwheel_empty")}, {"sound", Value("Error")}})));
  ASSERT_TRUE(custom);
  EXPECT_EQ(custom->kind(), BannerKind::Custom);
  EXPECT_EQ(custom->sound, "Error");

  // The record a weapon rank gain leaves reads as the rank banner, with the
  // unit's name.
  game().register_unit(tova);
  const std::optional<Banner> rank = banner_from_alert(
      game(), Value::make_record("GainWexp", Value::dict({{"unit", Value("tova")},
                                                          {"rank", Value("C")},
                                                          {"weapon_type", Value("Axe")}})));
  ASSERT_TRUE(rank);
  EXPECT_EQ(rank->kind(), BannerKind::GainWexp);
  EXPECT_EQ(rank->text, "<blue>Tova</> reached rank <blue>C</>.");
  EXPECT_EQ(rank->sound, "Item");

  // Unknown kinds, units not in the game and plain values give nothing.
  EXPECT_FALSE(banner_from_alert(game(), Value::make_record("Fanfare", Value::dict())));
  EXPECT_FALSE(banner_from_alert(game(), Value::make_record("GainWexp", Value::dict({{"unit", Value("nobody")}}))));
  EXPECT_FALSE(banner_from_alert(game(), Value(3)));
}

TEST_F(BannerTest, PennantRepeatsItsTextScrollsBackAndSlidesIn) {
  const std::string text(15, 'm');
  ASSERT_EQ(text_width("convo", text), 150);
  at(kStart);
  Pennant pennant(sprites(), text);

  // Slides in over 8 draws, 4 pixels each.
  std::vector<int> offsets;
  for (int i = 0; i < 8; ++i) {
    Surface screen = canvas();
    pennant.draw(screen);
    offsets.push_back(pennant.sprite_offset);
  }
  // The offset starts at 8 * 4 = 32 and drops by 4 within each draw, so the first draw already
  // shows 28 and the eighth reaches 0. The clock stands still here, so the slide counts draws and
  // the text has not scrolled yet.
  EXPECT_EQ(offsets, (std::vector<int>{28, 24, 20, 16, 12, 8, 4, 0}));

  // A copy of the text every 150 + 24 pixels: the first at 0, the next at 174.
  Surface screen = canvas();
  pennant.draw(screen);
  const auto text_between = [&](int x0, int x1) {
    for (int x = x0; x < x1; ++x)
      for (int y = 144; y < 160; ++y)
        if (screen.get_at(x, y) != kGrey) return true;
    return false;
  };
  EXPECT_TRUE(text_between(0, 10));
  EXPECT_FALSE(text_between(152, 174)) << "the gap";
  EXPECT_TRUE(text_between(174, 184));

  // One pixel every 24 ms in 16 ms frames: back at the start after 4176 ms.
  for (std::int64_t t = 16; t < 4176; t += 16) {
    at(kStart + t);
    pennant.draw(screen);
  }
  EXPECT_DOUBLE_EQ(pennant.text_counter, 4160.0 / 24);
  at(kStart + 4176);
  pennant.draw(screen);
  // 174 pixels at 24 ms each make 4176 ms, which is also 261 whole frames, so the wrap lands on
  // exactly 0 with no remainder.
  EXPECT_EQ(pennant.text_counter, 0);

  // On top the strip is flipped and slides down from above.
  pennant.change_text("Choose item to discard");
  EXPECT_EQ(pennant.text_counter, 0);
  Surface top = canvas();
  pennant.draw(top, true);
  // All 16 rows are visible on the first draw after the change, so a new text restarts the scroll
  // but not the slide.
  EXPECT_EQ(drawn_box(top), (engine::Rect{0, 0, 240, 16}));
}

TEST_F(BannerTest, GoldenBannerAndPennant) {
  at(kStart);
  auto axe = item("Axe");
  Banner b = banner::AcquiredItem(*tova, *axe);
  b.update(get_sound_thread());
  Surface shown = canvas();
  b.draw(shown, sprites());
  EXPECT_GOLDEN(shown, "banner_acquired_item");

  Pennant pennant(sprites(), "Press START to confirm targets.");
  Surface screen = canvas();
  // The clock stays at kStart during these draws. The slide finishes while the scroll remains at
  // 0, which makes the first golden image independent of the slide.
  for (int i = 0; i < 8; ++i) pennant.draw(screen);  // slid in
  Surface at_start = canvas();
  pennant.draw(at_start);
  EXPECT_GOLDEN(at_start, "pennant_0ms");
  // The scroll follows the frames drawn: 16 ms frames up to 1000 ms.
  for (std::int64_t t = 16; t < 1000; t += 16) {
    at(kStart + t);
    pennant.draw(screen);
  }
  // The loop ends at 992 ms, so this last step is only 8 ms long. The scroll goes by elapsed time,
  // not by a fixed amount per draw, and stands at 1000 / 24, about 41.7 pixels.
  at(kStart + 1000);
  Surface later = canvas();
  pennant.draw(later);
  EXPECT_GOLDEN(later, "pennant_1000ms");
}

}  // namespace
}  // namespace qv
