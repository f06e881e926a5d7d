/*
 * Draws one unit's figures, skills and equipment onto two transparent pictures and registers a
 * help region with the InfoGraph for each piece as it is drawn. KestranePanelBuilder does this in
 * a single build() call, with the unit, game and graph shared by its drawing steps. Both pictures
 * use screen coordinates, as the regions do. Drawing positions stand in the draw functions and
 * most region positions in REGIONS, so moving a piece means changing both. The functions after the
 * builder choose the stats, work out rank progress and draw an equipment row or the fatigue gauge.
 */
#include "engine/screens/info/kestrane_info_panels.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "data/database/database.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/graphics/help/help_dialog.h"
#include "engine/graphics/help/stat_dialog.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/stat_drawers.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/graphics/widgets/groove.h"
#include "engine/menus/typed_options/basic_item_option.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/item_funcs.h"
#include "engine/rules/unit_funcs.h"
#include "engine/screens/info/info_drawing.h"
#include "engine/screens/info/info_graph.h"
#include "engine/screens/info/unit_stat_view.h"

namespace qv {

namespace {

using engine::Point;
using engine::Rect;
using info_drawing::blit_sprite;
using info_drawing::write;

// The pieces that explain themselves in help mode.
enum class Piece {
  // The order must match REGIONS, because region() uses the enumerator's value as the row index. A
  // new piece needs its row at the same place in that table.
  NAME,
  LEFT_STAT,
  RIGHT_STAT,
  RANK,
  CLASS,
  LEVEL,
  EXP,
  HP,
  MOV,
  PERSONAL_SKILL,
  CLASS_SKILL,
  ASSIST_SKILL,
  ITEM,
  ACCESSORY,
  FATIGUE,
};

struct RegionRow {
  Piece piece;
  Rect first;  // the region of piece 0
  Point step;  // from one piece to the next
};

// The help regions, in registration order. An accessory row's region
// covers the row drawn for it (slot counted past every item slot).
constexpr std::array<RegionRow, 15> REGIONS = {{
    {Piece::NAME, {20, 80, 52, 24}, {0, 0}},
    {Piece::LEFT_STAT, {-3, 104, 48, 16}, {0, 16}},
    {Piece::RIGHT_STAT, {47, 104, 48, 16}, {0, 16}},
    {Piece::RANK, {0, 0, 47, 16}, {0, 0}},  // placed at its icon
    {Piece::CLASS, {97, 8, 65, 16}, {0, 0}},
    {Piece::LEVEL, {167, 8, 65, 16}, {0, 0}},
    {Piece::EXP, {195, 8, 65, 16}, {0, 0}},
    {Piece::HP, {97, 21, 107, 16}, {0, 0}},
    {Piece::MOV, {173, 21, 67, 16}, {0, 0}},
    {Piece::PERSONAL_SKILL, {97, 59, 16, 16}, {24, 0}},
    {Piece::CLASS_SKILL, {101, 40, 16, 16}, {24, 0}},
    {Piece::ASSIST_SKILL, {227, 7, 16, 16}, {0, 16}},
    {Piece::ITEM, {98, 89, 120, 16}, {0, 16}},
    {Piece::ACCESSORY, {98, 101, 120, 16}, {0, 16}},
    {Piece::FATIGUE, {96, 139, 16, 16}, {0, 0}},
}};

// Steps the piece's first region i times, then shifts it by `at`. The third class skill, i = 2,
// lands at x 101 + 2 * 24 = 149, y 40. RANK starts at 0, 0, so for it `at` is the whole position.
Rect region(Piece piece, int i = 0, Point at = {0, 0}) {
  const RegionRow& row = REGIONS[static_cast<std::size_t>(piece)];
  return {row.first.x + row.step.x * i + at.x, row.first.y + row.step.y * i + at.y, row.first.w, row.first.h};
}

constexpr std::size_t KESTRANE_MAX_RANKS = 4;
constexpr int ITEM_TOP = 90;
constexpr int ITEM_PITCH = 16;
// The equipment rows' text stays above this line.
constexpr int ITEM_ROOM_BOTTOM = 160;
constexpr std::size_t CLASS_SKILLS = 3;
// Six icons 24 apart start at x 97 to 217; a seventh would start at 241, past the 240-wide
// picture.
constexpr std::size_t PERSONAL_SKILLS = 6;
// Ten icons 16 apart start at y 8 to 152; an eleventh would start at 168, below the 160-high
// picture.
constexpr std::size_t ASSIST_SKILLS = 10;
constexpr const char* FATIGUE_HELP =
    "At maximum, this unit cannot be deployed next map. At double the maximum, immediately retreat.";

// The class name keeps clear of "Lv" at x 167: in "text" when it fits,
// else in "narrow", shortened with a full stop when even that is wider.
constexpr int CLASS_NAME_ROOM = 167 - 101 - 2;
// `font` points at one of the string literals in fitted_class_name, so nothing has to own it.
struct ClassName {
  const char* font;
  std::string text;
};
ClassName fitted_class_name(const std::string& name) {
  for (const char* font : {"text", "narrow"})
    if (text_width(font, name) <= CLASS_NAME_ROOM) return {font, name};
  // Each try is measured with the full stop already added, so the finished text, stop included,
  // keeps within the 64 pixels of CLASS_NAME_ROOM. If no letter fits, the stop alone is left.
  std::string shortened = name;
  while (!shortened.empty() && text_width("narrow", shortened + ".") > CLASS_NAME_ROOM) shortened.pop_back();
  return {"narrow", shortened + "."};
}

// Builds the panels of one unit.
class KestranePanelBuilder {
 public:
  KestranePanelBuilder(GameState& game, UnitObject& unit, InfoGraph& graph)
      : game_(game), unit_(unit), graph_(graph), stats_(unit), unit_value_(unit.memo_key()) {}

  // The steps run in the order of Piece, which is therefore the order in which regions reach the
  // graph. The equipment step also fills item_rows, so the row options are handed back with the
  // pictures.
  KestranePanels build() {
    KestranePanels panels;
    panels.left_column = engine::create_surface({106, 160}, true);
    panels.right = engine::create_surface({240, 160}, true);
    draw_left_column(panels.left_column);
    draw_personal_line(panels.right);
    draw_personal_skills(panels.right);
    draw_class_skills(panels.right);
    draw_assist_skills(panels.right);
    draw_equipment(panels.right, panels.item_rows);
    if (game_.services().database().constants.is_on("fatigue")) draw_fatigue(panels.right);
    return panels;
  }

 private:
  void add(Rect r, std::shared_ptr<HelpBox> box, bool first = false) {
    graph_.register_region(r, std::move(box), InfoGraph::ALL, first);
  }
  void add(Rect r, const std::string& text) { graph_.register_region(r, text, InfoGraph::ALL); }

  // Uses the stat's own description, or the translation of a key such as "STR_desc" when that is
  // empty or the stat isn't in the database. The breakdown starts with the unit's stored value,
  // and each contribution follows, zero amounts included.
  std::shared_ptr<HelpBox> stat_box(const std::string& nid) const {
    const StatPrefab* stat = game_.services().database().stats.get(nid);
    const std::string desc = stat && !stat->desc.empty()
                                 ? translate_and_text_evaluate(stat->desc, &unit_value_)
                                 : translate(nid + "_desc");
    StatDialog::Bonuses bonuses{{StatDialog::kBaseValue, unit_.stats.get(nid, 0)}};
    for (const auto& [source, amount] : unit_.stat_contribution(nid)) bonuses.emplace_back(source, amount);
    return std::make_shared<StatDialog>(desc, std::move(bonuses));
  }

  std::shared_ptr<HelpBox> skill_box(SkillObject& skill, bool class_skill) const {
    const Value self = skill.memo_key();
    std::string title = skill.name;
    const Value total = skill.data.get(Value("total_charge"));
    // Only a skill with a total charge gets figures in its title: "Name (2/5)" for a class skill,
    // "Name 2 / 5" for the others. A missing charge counts as 0, and so does a figure that isn't
    // an integer.
    if (!total.is_none()) {
      const Value charge = skill.data.get(Value("charge"), Value(0));
      const auto figure = [](const Value& v) { return v.is_int() ? v.as_int() : 0; };
      title += class_skill ? fmt::format(" ({}/{})", figure(charge), figure(total))
                           : fmt::format(" {} / {}", figure(charge), figure(total));
    }
    return std::make_shared<HelpDialog>(translate_and_text_evaluate(skill.desc, &unit_value_, &self), title);
  }

  void draw_left_column(Surface& col) {
    write(col, "chapter", unit_.name.value_or(unit_.nid), "white", {48, 84}, HAlignment::CENTER);
    add(region(Piece::NAME), std::make_shared<HelpDialog>(unit_.desc.value_or("")), true);
    const std::vector<std::string> shown = left_column_stats(game_.services().database());
    for (int pair = 0; pair < 2; ++pair)
      for (int i = 0; i < 2; ++i) {
        // The four entries are two columns of two: pair 1 with i 1 reads shown[3] and draws it at
        // x 51, y 120. This relies on left_column_stats returning exactly four entries.
        const std::string& nid = shown[static_cast<std::size_t>(2 * pair + i)];
        // An empty entry leaves a gap with no help region; the other stats keep their places.
        if (nid.empty()) continue;
        const int y = 104 + 16 * i;
        const StatPrefab* stat = game_.services().database().stats.get(nid);
        write(col, "text", stat ? stat->name : nid, "yellow", {pair == 0 ? 3 : 51, y});
        draw_stat(col, nid, stats_, {pair == 0 ? 39 : 87, y}, true);
        add(region(pair == 0 ? Piece::LEFT_STAT : Piece::RIGHT_STAT, i), stat_box(nid));
      }
    draw_ranks(col);
  }

  void draw_ranks(Surface& col) {
    // A weapon type appears only if the unit has experience in it and can use it now, so
    // experience in an unusable type stays hidden.
    const std::set<NID> usable = unit_funcs::usable_wtypes(unit_);
    std::vector<std::pair<std::string, int>> entries;
    for (const auto& [type, value] : unit_.wexp)
      if (value > 0 && usable.contains(type)) entries.emplace_back(type, value);
    // A single rank is placed between the two columns, which otherwise start at 6 and 48.
    const int start = entries.size() == 1 ? 26 : 6;
    for (std::size_t k = 0; k < std::min(entries.size(), KESTRANE_MAX_RANKS); ++k) {
      const auto& [type, value] = entries[k];
      // Entries fill row by row, two to a row: k = 3 gives y 137 + 16 = 153 and s = 6 + 42 = 48.
      const int y = 137 + 16 * static_cast<int>(k / 2);
      const int s = start + 42 * static_cast<int>(k % 2);
      draw_weapon(col, type, {s - 3, y});
      const RankShown rank = rank_shown(game_.services().database(), value);
      widgets::build_groove(col, {s + 14, y + 6}, 23, rank.fill);
      if (!rank.label.empty()) write(col, "text", rank.label, "blue", {s + 26, y}, HAlignment::CENTER);
      const WeaponType* weapon = game_.services().database().weapons.get(type);
      // The help text gives the whole weapon experience, while the groove shows only the progress
      // from the current rank to the next.
      add(region(Piece::RANK, 0, {s - 3, y}),
          std::make_shared<HelpDialog>(fmt::format("{} mastery level: {}", weapon ? weapon->name : type, value)),
          k == 0);
    }
  }

  void draw_personal_line(Surface& r) {
    // A unit without a class, or with one the database lacks, gets an empty name and an empty
    // description, but its CLASS region is still registered.
    const Klass* klass = unit_.klass ? game_.services().database().classes.get(*unit_.klass) : nullptr;
    const ClassName shown = fitted_class_name(klass ? klass->name : "");
    write(r, shown.font, shown.text, "white", {101, 8});
    // Figures in the labels' own font, on their line, right of their labels.
    write(r, "text", "Lv", "yellow", {167, 8});
    write(r, "text", std::to_string(unit_.level), "blue", {193, 8}, HAlignment::RIGHT);
    write(r, "text", "E", "yellow", {204, 8}, HAlignment::RIGHT);
    write(r, "text", std::to_string(unit_.get_exp()), "blue", {220, 8}, HAlignment::RIGHT);
    write(r, "text", "HP", "yellow", {101, 21});
    write(r, "text", std::to_string(unit_.get_hp()), "blue", {132, 21}, HAlignment::RIGHT);
    write(r, "text", "/", "white", {134, 21});
    write(r, "text", std::to_string(unit_.get_max_hp()), "blue", {152, 21}, HAlignment::RIGHT);
    write(r, "text", "Mov", "yellow", {172, 21});
    write(r, "text", std::to_string(unit_.stats.get("MOV", 0)), "blue", {205, 21}, HAlignment::RIGHT);
    const Value klass_value = klass ? Value::make_object("Klass", Value(klass->nid)) : Value();
    const std::string klass_desc = klass ? translate_and_text_evaluate(klass->desc, &unit_value_, &klass_value) : "";
    add(region(Piece::CLASS), std::make_shared<HelpDialog>(klass_desc));
    add(region(Piece::LEVEL), std::string("Level_desc"));
    add(region(Piece::EXP), std::string("Exp_desc"));
    add(region(Piece::HP), std::string("HP_desc"));
    add(region(Piece::MOV), std::string("MOV_desc"));
  }

  // The unit's visible skills of a kind, in skill order.
  std::vector<std::shared_ptr<SkillObject>> skills_where(auto&& keep) const {
    std::vector<std::shared_ptr<SkillObject>> out;
    for (const auto& skill : unit_.skills())
      if (keep(*skill) && !skill_system::hidden(*skill, unit_)) out.push_back(skill);
    return out;
  }
  // The first of each nid with its count.
  static std::vector<std::pair<std::shared_ptr<SkillObject>, int>> merged(
      const std::vector<std::shared_ptr<SkillObject>>& skills) {
    // A list rather than a map, so skills keep the order of their first appearance: A, B, A
    // becomes A with 2, then B with 1.
    std::vector<std::pair<std::shared_ptr<SkillObject>, int>> out;
    for (const auto& skill : skills) {
      auto it = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first->nid == skill->nid; });
      if (it == out.end())
        out.emplace_back(skill, 1);
      else
        ++it->second;
    }
    return out;
  }
  static SkillIconSource icon_of(const std::shared_ptr<SkillObject>& skill) {
    // The callbacks capture the shared pointer by value, which keeps the skill alive as long as
    // the icon source, and they ask for cooldown and text only when called.
    return {icon_ref(*skill), [skill] { return skill_system::get_cooldown(*skill); },
            [skill] { return skill_system::get_text(*skill); }};
  }

  void draw_personal_skills(Surface& r) {
    // Personal skills are those with neither component. A skill with both would appear among the
    // class skills and again among the assist skills.
    const auto skills = merged(skills_where(
        [](const SkillObject& s) { return !s.has_component("class_skill") && !s.has_component("assist_skill"); }));
    // The limit applies after merging, so several copies of a skill take one place and show their
    // count.
    for (std::size_t i = 0; i < std::min(skills.size(), PERSONAL_SKILLS); ++i) {
      const auto& [skill, count] = skills[i];
      const int x = 97 + 24 * static_cast<int>(i);
      draw_skill(r, icon_of(skill), {x, 60}, {.compact = false});
      if (count > 1) write(r, "small", std::to_string(count), "white", {x + 12, 63});
      add(region(Piece::PERSONAL_SKILL, static_cast<int>(i)), skill_box(*skill, false));
    }
  }

  void draw_class_skills(Surface& r) {
    // Class skills aren't merged, so two copies of one skill take two of the three places.
    const auto skills = skills_where([](const SkillObject& s) { return s.has_component("class_skill"); });
    // The three backs are drawn whatever the number of skills, and before the icons, which would
    // otherwise be covered.
    for (std::size_t i = 0; i < CLASS_SKILLS; ++i)
      blit_sprite(game_.services().sprites(), r, "skill_bg", {101 + 24 * static_cast<int>(i), 39});
    for (std::size_t i = 0; i < std::min(skills.size(), CLASS_SKILLS); ++i) {
      draw_skill(r, icon_of(skills[i]), {101 + 24 * static_cast<int>(i), 38});
      add(region(Piece::CLASS_SKILL, static_cast<int>(i)), skill_box(*skills[i], true));
    }
  }

  void draw_assist_skills(Surface& r) {
    const auto skills = merged(skills_where([](const SkillObject& s) { return s.has_component("assist_skill"); }));
    for (std::size_t i = 0; i < std::min(skills.size(), ASSIST_SKILLS); ++i) {
      const auto& [skill, count] = skills[i];
      const int y = 8 + 16 * static_cast<int>(i);
      draw_skill(r, icon_of(skill), {224, y}, {.compact = false});
      if (count > 1) write(r, "small", std::to_string(count), "white", {228, y + 3});
      add(region(Piece::ASSIST_SKILL, static_cast<int>(i)), skill_box(*skill, false));
    }
  }

  void draw_row(Surface& r, const std::shared_ptr<ItemObject>& item, const std::shared_ptr<ItemObject>& equipped,
                int y, Rect help, bool first, std::vector<std::shared_ptr<menus::BasicItemOption>>& rows) {
    // The index is the number of rows so far, so it runs on from the items into the accessories.
    EquipmentRow row = draw_equipment_row(r, game_, unit_, item, equipped, {94, y}, static_cast<int>(rows.size()));
    HelpBox* box = row.option->get_help_box();
    // This shared pointer points at the box but shares ownership of the option, so the option
    // stays alive while the graph holds the box. It has to be made before the option is moved into
    // rows below. A row without a box registers a null one.
    add(help, box ? std::shared_ptr<HelpBox>(row.option, box) : nullptr, first);
    rows.push_back(std::move(row.option));
  }

  void draw_equipment(Surface& r, std::vector<std::shared_ptr<menus::BasicItemOption>>& rows) {
    const auto items = unit_.nonaccessories();
    // Rows 16 apart while they fit above the screen's bottom, closer for a
    // fuller inventory; each help region follows its row.
    const int count = static_cast<int>(items.size());
    // The room is 160 - 90 = 70 pixels. Four items allow 17 and so keep 16; five get 14, with the
    // last row starting at 146; seven get 10. The test on count keeps an empty inventory from
    // dividing by zero.
    const int pitch = count > 0 ? std::min(ITEM_PITCH, (ITEM_ROOM_BOTTOM - ITEM_TOP) / count) : ITEM_PITCH;
    for (int i = 0; i < count; ++i) {
      const int y = ITEM_TOP + pitch * i;
      // The region is shifted by the actual pitch and not by the table's step of 16, which would
      // drift away from the rows once they move closer. It stays 16 high, so regions of tighter
      // rows overlap.
      draw_row(r, items[static_cast<std::size_t>(i)], unit_.equipped_weapon, y,
               region(Piece::ITEM, 0, {0, pitch * i}), i == 0, rows);
    }
    const auto accessories = unit_.accessories();
    const int capacity = get_num_items(unit_);
    for (std::size_t j = 0; j < accessories.size(); ++j) {
      const int slot = capacity + static_cast<int>(j);
      const int y = 102 + 16 * slot;
      // The first accessory is flagged as first only when no item row has taken the flag, so one
      // equipment region at most carries it.
      draw_row(r, accessories[j], unit_.equipped_accessory, y, region(Piece::ACCESSORY, slot),
               items.empty() && j == 0, rows);
    }
  }

  void draw_fatigue(Surface& r) {
    draw_fatigue_gauge(r, unit_, 139, 147);
    add(region(Piece::FATIGUE), std::make_shared<HelpDialog>(FATIGUE_HELP, "Fatigue"));
  }

  // References, not copies: the game, unit and graph must outlive the builder, which
  // build_kestrane_panels makes for a single build() call.
  GameState& game_;
  UnitObject& unit_;
  InfoGraph& graph_;
  UnitStatView stats_;
  // Made once and passed by address whenever a stat, skill or class description is evaluated for
  // this unit.
  Value unit_value_;
};

}  // namespace

// Returns four nids, first two for the left column, then two for the right, with an empty string
// where there is nothing to show. The right column takes the left-positioned stats from the third
// on, then the right-positioned ones. Left A, B, C and right D, E give A, B, C, D; left A alone
// with D, E gives A, empty, D, E.
std::vector<std::string> left_column_stats(const Database& database) {
  std::vector<std::string> left, others;
  for (const StatPrefab& stat : database.stats) {
    if (stat.position == "left") left.push_back(stat.nid);
    if (stat.position == "right") others.push_back(stat.nid);
  }
  // The min keeps the start iterator within the list when there are fewer than two left stats.
  std::vector<std::string> rest(left.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(2, left.size())),
                                left.end());
  rest.insert(rest.end(), others.begin(), others.end());
  std::vector<std::string> shown(4);
  for (std::size_t i = 0; i < 2; ++i) {
    if (i < left.size()) shown[i] = left[i];
    if (i < rest.size()) shown[2 + i] = rest[i];
  }
  // Movement has its own place in the personal line. It is blanked after the choice, so its slot
  // stays empty and no later stat moves up.
  for (std::string& nid : shown)
    if (nid == "MOV") nid.clear();
  return shown;
}

// The fill is the share of the way from the current rank's requirement to the next one's. With
// ranks at 31 and 71, 51 experience gives 20 / 40 = 0.5. The highest rank shows a full bar, and
// experience that reaches no rank gives a default result.
RankShown rank_shown(const Database& database, int wexp) {
  const WeaponRank* current = database.weapon_ranks.get_rank_from_wexp(wexp);
  if (!current) return {};
  const WeaponRank* next = database.weapon_ranks.get_next_rank_from_wexp(wexp);
  if (!next) return {1.0, current->rank};
  const double span = next->requirement - current->requirement;
  // Two ranks with the same requirement would make the span 0; the bar is then left empty and
  // nothing is divided by it.
  return {span > 0 ? (wexp - current->requirement) / span : 0.0, current->rank};
}

EquipmentRow draw_equipment_row(Surface& surf, GameState& game, UnitObject& unit, const std::shared_ptr<ItemObject>& item,
                                const std::shared_ptr<ItemObject>& equipped, engine::Point at, int index) {
  std::shared_ptr<ItemObject> shown = item;
  if (equipped) {
    // When the equipped piece is one of this item's subitems, the row shows that subitem in place
    // of its parent. The next test then highlights the row, just as it does when the item itself
    // is equipped.
    if (std::ranges::find(item->subitems, equipped) != item->subitems.end()) shown = equipped;
    // Drawn before the option so that the highlight lies beneath the icon and text.
    if (shown == equipped) blit_sprite(game.services().sprites(), surf, "equipment_highlight", {at.x, at.y + 8});
  }
  auto option = std::make_shared<menus::BasicItemOption>(
      game, index, shown, std::nullopt, 120, 0, false, "text", item_system::text_color(&unit, shown.get()),
      HAlignment::LEFT, menus::ItemOptionModes::FULL_USES);
  option->draw(surf, at.x, at.y);
  return {std::move(option), std::move(shown)};
}

void draw_fatigue_gauge(Surface& surf, const UnitObject& unit, int text_y, int bar_y) {
  // A maximum of at least 1 keeps the division below valid for a unit whose maximum is 0.
  const int maximum = std::max(1, unit.get_max_fatigue());
  const int value = unit.get_fatigue();
  // Fatigue can pass the maximum, so the fill is clamped: 15 of 10 draws a full groove, while the
  // text still reads "15/10".
  widgets::build_groove(surf, {123, bar_y}, 88, std::clamp(static_cast<double>(value) / maximum, 0.0, 1.0));
  const std::string text = fmt::format("{}/{}", value, maximum);
  // Centres the text on the groove, whose middle is 123 + 88 / 2 = 167. The left edge is kept
  // because the red figure must start at the same place.
  const int left = 167 - text_width("text", text) / 2;
  write(surf, "text", text, "blue", {left, text_y});
  // Written over the blue text from the same left edge, so only the figure before the slash turns
  // red. It has to come after the blue text.
  if (value >= maximum) write(surf, "text", std::to_string(value), "red", {left, text_y});
  write(surf, "text", translate("Ftg"), "yellow", {104, text_y});
}

KestranePanels build_kestrane_panels(GameState& game, UnitObject& unit, InfoGraph& graph) {
  return KestranePanelBuilder(game, unit, graph).build();
}

}  // namespace qv
