// The stat and item help boxes at full size with their text typed out,
// against their golden pictures.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/database/database.h"
#include "engine/graphics/help/help_queries.h"
#include "engine/graphics/help/item_help_dialog.h"
#include "engine/graphics/help/help_golden_fixture.h"
#include "harness/golden_image.h"

namespace qv {
namespace {

// Answers each figure with a constant, so the picture of the item box depends neither on a unit
// nor on combat rules. crit returns 0, which is a value and not the same as nullopt, while the two
// name overrides return an empty optional, meaning no override.
struct FiguresQueries final : HelpQueries {
  std::optional<HelpUnit> find_unit(const std::string&) const override { return std::nullopt; }
  std::optional<std::string> weapon_rank(const HelpSubject&, const HelpUnit*) const override { return "D"; }
  std::optional<std::int64_t> damage(const HelpSubject&, const HelpUnit*) const override { return 5; }
  std::optional<std::int64_t> hit(const HelpSubject&, const HelpUnit*) const override { return 90; }
  std::optional<std::int64_t> crit(const HelpSubject&, const HelpUnit*) const override { return 0; }
  std::optional<std::string> weapon_type(const HelpSubject&, const HelpUnit*) const override { return "Sword"; }
  bool show_item_name_in_help_dlg(const HelpSubject&, const HelpUnit*) const override { return false; }
  std::optional<std::string> multi_desc_name_override(const HelpSubject&, const HelpUnit*) const override {
    return {};
  }
  std::optional<std::string> get_multi_desc_name_override(const HelpSubject&, const HelpUnit*) const override {
    return {};
  }
  std::string get_range_string(const HelpUnit*, const HelpSubject&) const override { return "1"; }
};

class HelpGoldenTest : public test::HelpGoldenFixture {};

TEST_F(HelpGoldenTest, StatBoxGolden) { EXPECT_GOLDEN(shown_stat_box(), "help_stat_dialog"); }

TEST_F(HelpGoldenTest, ItemBoxGolden) {
  // The queries and the crit constant must be in place before the frames are drawn, because they
  // feed the figures in the golden picture. Changing a constant in FiguresQueries, such as the hit
  // of 90, calls for a new picture.
  set_help_queries(std::make_shared<FiguresQueries>());
  db().constants.get("crit")->set_value(true);
  HelpSubject sword;
  sword.nid = "Iron Sword";
  sword.name = "Iron Sword";
  sword.desc = "A plain sword of iron.";
  sword.weight = 5;
  ItemHelpDialog box(sword);
  // shown() draws 190 frames 16 ms apart, 3040 ms in all, each on a newly filled surface, and
  // returns just the last one.
  EXPECT_GOLDEN(shown(box), "help_item_dialog");
}

}  // namespace
}  // namespace qv
