/*
 * Draws one panel of the unit info pages into a new transparent surface and, in the same pass,
 * registers the rectangles that answer with help. A short-lived PanelBuilder picks a drawing
 * method by panel; the methods read the unit, the database and the game state through one shared
 * source and pass their help boxes to its graph. The stat view's numbers take a second path: the
 * panel holds only labels, bars and help, and StatValues draws the figures over it. Both paths use
 * the same row and column constants, so a layout change has to reach both.
 */
#include "engine/screens/info/info_menu_panels.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "data/database/database.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/graphics/help/help_dialog.h"
#include "engine/graphics/help/stat_dialog.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/stat_drawers.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/graphics/widgets/groove.h"
#include "engine/menus/typed_options/basic_item_option.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/combat_calcs.h"
#include "engine/rules/equations.h"
#include "engine/rules/item_funcs.h"
#include "engine/rules/support_controller.h"
#include "engine/rules/support_pair.h"
#include "engine/rules/unit_funcs.h"
#include "engine/screens/info/info_drawing.h"
#include "engine/screens/info/info_graph.h"
#include "engine/screens/info/kestrane_info_panels.h"
#include "engine/screens/info/multi_desc.h"
#include "engine/screens/info/unit_stat_view.h"
#include "utilities/logging.h"
#include "utilities/script_error.h"

namespace qv {

namespace {

using engine::Point;
using engine::Rect;
using info_drawing::blit_sprite;
using info_drawing::write;

constexpr int ROW = 16;
constexpr int LEFT_LABEL_X = 104;
constexpr int LEFT_VALUE_X = 143;
constexpr int RIGHT_LABEL_X = 168;
constexpr int RIGHT_VALUE_X = 207;
constexpr int BAR_WIDTH = 42;
constexpr std::size_t MAX_SKILLS = 6;
constexpr std::size_t MAX_RANKS = 4;
constexpr std::size_t MAX_SUPPORTS = 6;
constexpr int COLUMN = 69;

// Rows start at y 24 and are 16 apart, so row 3 sits at 24 + 16 * 3 = 72. The panels and
// StatValues::draw both place rows with this, which keeps numbers beside their labels.
int row_y(std::size_t i) { return 24 + ROW * static_cast<int>(i); }

// A stat the database does not know is shown under its nid, so a bad column entry still gets a
// visible label.
std::string stat_name(const Database& database, std::string_view nid) {
  const StatPrefab* stat = database.stats.get(nid);
  return stat ? stat->name : std::string(nid);
}

std::string figure(std::optional<int> value) { return value ? std::to_string(*value) : std::string("--"); }

// An equation's figure for the unit: 0 when the project lacks it, "--"
// (with a warning) when it fails to evaluate.
std::string equation_figure(std::string_view member, const UnitObject& unit) {
  const Parser& parser = equations::parser();
  // Tested before the call so that a project without the equation quietly reads "0" instead of
  // reaching the warning below.
  if (!parser.has_member(member)) return "0";
  try {
    const Value value = parser.call(member, unit);
    // The cast drops any fraction, so 7.9 shows as "7"; a result that is not a number becomes "--"
    // through figure, without a warning.
    return figure(value.is_number() ? std::optional(static_cast<int>(value.as_number())) : std::nullopt);
  } catch (const ScriptError& error) {
    QV_WARNING("The info screen cannot evaluate the equation {} for {}: {}", member, unit.nid, error.what());
    return "--";
  }
}

// Labels of the extra rows and the keys of their help.
struct ExtraRowText {
  std::string_view label;
  std::string_view help;
};
// extra_row indexes this table with the numeric value of ExtraRow, so the entries must stay in
// that enum's order, and a new row there needs an entry here.
constexpr std::array<ExtraRowText, 7> EXTRA_ROW_TEXT = {{
    {"MANA", "MANA_desc"},
    {"Trv", "Trv_desc"},
    {"GAUGE", "GAUGE_desc"},
    {"Aid", "Aid_desc"},
    {"Talk", "Talk_desc"},
    {"Rat", "Rating_desc"},
    {"Lead", "Lead_desc"},
}};

// Where the aid icon of a movement tag sits in the shared sheet, tested
// in this order; any other unit takes the square at 0.
constexpr std::array<std::pair<std::string_view, int>, 3> AID_ICON_ROWS = {{
    {"Dragon", 48},
    {"Flying", 32},
    {"Mounted", 16},
}};

// Draws a single panel for a single unit. It owns no game data: it works through the references in
// the source, which must outlive it, and each drawing method both paints and registers help, so
// the two cannot drift apart between calls.
class PanelBuilder {
 public:
  // The unit is wrapped as a script value once here, because each text evaluated for a help box
  // takes it as an argument.
  explicit PanelBuilder(const InfoPanelSource& source)
      : s_(source), unit_(source.unit), stats_(source.unit), unit_value_(source.unit.memo_key()) {}

  Surface build(InfoPanel panel) {
    // Each page panel gets the full 240x160, so several can be laid over each other at {0, 0}
    // without offsets; only the portrait column has its own narrower size.
    Surface surf = engine::create_surface(panel == InfoPanel::PORTRAIT_COLUMN ? engine::Size{96, 160}
                                                                               : engine::Size{240, 160},
                                          true);
    switch (panel) {
      case InfoPanel::PORTRAIT_COLUMN: portrait_column(surf); break;
      case InfoPanel::PERSONAL_DATA: stat_rows(surf, false); break;
      case InfoPanel::GROWTHS: stat_rows(surf, true); break;
      case InfoPanel::CLASS_SKILLS: class_skills(surf); break;
      case InfoPanel::FATIGUE: fatigue(surf); break;
      case InfoPanel::EQUIPMENT: equipment(surf); break;
      case InfoPanel::PERSONAL_SKILLS: personal_skills(surf); break;
      case InfoPanel::WEAPON_RANKS: weapon_ranks(surf); break;
      case InfoPanel::SUPPORTS: supports(surf); break;
      case InfoPanel::NOTES: notes(surf); break;
    }
    return surf;
  }

 private:
  // Builds plain text help by translating the key and evaluating it with the unit. `self` is an
  // optional second object for the text, used here for the class or affinity being described.
  std::shared_ptr<HelpBox> text_box(std::string_view key, const Value* self = nullptr) const {
    return std::make_shared<HelpDialog>(translate_and_text_evaluate(key, &unit_value_, self));
  }
  // Passes one help box to the graph under the page set. `first` marks the region that opens its
  // set; callers give it to the top entry of a page.
  void add(Rect r, std::shared_ptr<HelpBox> box, std::string_view set, bool first = false) {
    s_.graph.register_region(r, std::move(box), set, first);
  }
  // The same registration for a group of boxes, as the item and skill dialogs supply.
  void add(Rect r, HelpBoxes boxes, std::string_view set, bool first = false) {
    s_.graph.register_region(r, std::move(boxes), set, first);
  }

  // --- The portrait column ---
  void portrait_column(Surface& col) {
    constexpr std::string_view ALL = InfoGraph::ALL;
    blit_sprite(s_.game.services().sprites(), col, "info_unit", {8, 122});
    write(col, "text", unit_.name.value_or(unit_.nid), "white", {48, 80}, HAlignment::CENTER);
    add({24, 80, 52, 24}, text_box(unit_.desc.value_or("")), ALL);

    // Both a unit without a class and a class missing from the database end as null. The label and
    // help text are then empty, but the region is still registered.
    const Klass* klass = unit_.klass ? s_.game.services().database().classes.get(*unit_.klass) : nullptr;
    write(col, "text", klass ? klass->name : "", "white", {8, 104});
    const Value klass_value = klass ? Value::make_object("Klass", Value(klass->nid)) : Value();
    add({8, 104, 72, 16}, text_box(klass ? klass->desc : "", &klass_value), ALL);

    write(col, "text", std::to_string(unit_.level), "blue", {39, 120}, HAlignment::RIGHT);
    add({8, 120, 30, 16}, text_box("Level_desc"), ALL);
    write(col, "text", std::to_string(unit_.get_exp()), "blue", {63, 120}, HAlignment::RIGHT);
    add({38, 120, 30, 16}, text_box("Exp_desc"), ALL);

    const std::string hp = std::to_string(unit_.get_hp());
    const std::string max_hp = std::to_string(unit_.get_max_hp());
    // If either figure is wider than 14 pixels, both change to the narrow font, so current and
    // maximum HP never appear in different fonts side by side.
    const bool wide = text_width("text", hp) > 14 || text_width("text", max_hp) > 14;
    const std::string_view font = wide ? "narrow" : "text";
    write(col, font, hp, "blue", {39, 136}, HAlignment::RIGHT);
    write(col, font, max_hp, "blue", {63, 136}, HAlignment::RIGHT);
    add({8, 136, 72, 16}, text_box("HP_desc"), ALL);
    blit_sprite(s_.game.services().sprites(), col, "status_platform", {66, 131});

    // Without an affinity that the database knows, neither the icon nor its help region is made.
    if (const Affinity* affinity = unit_.affinity ? s_.game.services().database().affinities.get(*unit_.affinity) : nullptr) {
      draw_item(col, icon_ref(*affinity), {78, 81});
      const Value affinity_value = Value::make_object("Affinity", Value(affinity->nid));
      add({76, 80, 16, 16}, text_box(affinity->desc.value_or(""), &affinity_value), ALL);
    }
  }

  // --- Personal data: the stat view and the growth view ---
  std::shared_ptr<HelpBox> stat_box(const std::string& nid, bool growths) const {
    // The stat's own description wins when it has one; otherwise the text comes from a key built
    // from the nid, such as "HP_desc" for HP.
    const StatPrefab* stat = s_.game.services().database().stats.get(nid);
    const std::string desc = stat && !stat->desc.empty() ? translate_and_text_evaluate(stat->desc, &unit_value_)
                                                         : translate(nid + "_desc");
    if (growths) return std::make_shared<StatDialog>(desc, growth_breakdown(unit_, nid));
    // The base entry is the stored stat plus its subtle bonus, the same sum that fills the bar in
    // stat_rows. The contributions are appended after it, so the base stays at the head of the
    // breakdown.
    StatDialog::Bonuses bonuses{{StatDialog::kBaseValue, unit_.stats.get(nid, 0) + unit_.subtle_stat_bonus(nid)}};
    for (const auto& [source, amount] : unit_.stat_contribution(nid)) bonuses.emplace_back(source, amount);
    return std::make_shared<StatDialog>(desc, std::move(bonuses));
  }

  // Serves both views. It draws the left column, then the right one, then the extra rows
  // continuing below the right column. Growth figures are painted here, while in the stat view the
  // column numbers are left to StatValues. `set` keeps the two views' help regions apart.
  void stat_rows(Surface& surf, bool growths) {
    const std::string_view set = growths ? InfoGraph::GROWTHS : std::string_view("personal_data");
    const Database& database = s_.game.services().database();
    for (std::size_t i = 0; i < s_.columns.left.size(); ++i) {
      const std::string& nid = s_.columns.left[i];
      const int y = row_y(i);
      write(surf, "text", stat_name(database, nid), stat_label_color(database, unit_, nid), {LEFT_LABEL_X, y});
      if (growths) {
        draw_growth(surf, nid, stats_, {LEFT_VALUE_X, y});
      } else {
        const StatPrefab* stat = database.stats.get(nid);
        const int cap = unit_.get_stat_cap(nid);
        // A stat whose project maximum is 0 or less has no bar to scale.
        if (cap > 0 && stat && stat->maximum > 0) {
          // The bar's length shows the unit's cap against the project maximum: a cap of 20 with a
          // maximum of 40 gives 0.5 * 42 = 21 pixels. The cast to double keeps the division from
          // truncating to 0.
          const int length = static_cast<int>(static_cast<double>(cap) / stat->maximum * BAR_WIDTH);
          // The fill is the stat's share of the cap, so 15 of 20 gives 0.75. The cap test above
          // keeps the divisor positive, and the clamp holds a stat above its cap at a full bar and
          // a negative one at empty.
          const double fill = static_cast<double>(unit_.stats.get(nid, 0) + unit_.subtle_stat_bonus(nid)) / cap;
          widgets::build_groove(surf, {123, y + 8}, length, std::clamp(fill, 0.0, 1.0));
        }
      }
      // Only the first left stat is marked as the opening region; the right column and the extra
      // rows leave the flag unset.
      add({LEFT_LABEL_X, y, 64, ROW}, stat_box(nid, growths), set, i == 0);
    }
    for (std::size_t i = 0; i < s_.columns.right.size(); ++i) {
      const std::string& nid = s_.columns.right[i];
      const int y = row_y(i);
      write(surf, "text", stat_name(database, nid), stat_label_color(database, unit_, nid), {RIGHT_LABEL_X, y});
      if (growths) draw_growth(surf, nid, stats_, {RIGHT_VALUE_X, y});
      add({RIGHT_LABEL_X, y, 64, ROW}, stat_box(nid, growths), set);
    }
    // StatValues::draw makes this same call with the same arguments to find the LEAD row. If the
    // two calls differ, the number lands on another row than its label.
    const std::vector<ExtraRow> rows = extra_rows(database, unit_.get_max_mana() > 0, s_.columns.right.size());
    // Extra rows carry on the right column's numbering: after 6 right stats, the first extra row
    // is row 6, at y 24 + 96 = 120.
    for (std::size_t k = 0; k < rows.size(); ++k)
      extra_row(surf, rows[k], row_y(s_.columns.right.size() + k), growths, set);
  }

  void extra_row(Surface& surf, ExtraRow row, int y, bool growths, std::string_view set) {
    const ExtraRowText& text = EXTRA_ROW_TEXT[static_cast<std::size_t>(row)];
    std::string_view help = text.help;
    // In the growth view the Aid row's place goes to the HP growth, so label, figure and help key
    // must all change together.
    if (row == ExtraRow::AID && growths) {
      write(surf, "text", translate("HP"), stat_label_color(s_.game.services().database(), unit_, "HP"),
            {RIGHT_LABEL_X, y});
      draw_growth(surf, "HP", stats_, {RIGHT_VALUE_X, y});
      help = "HP_desc";
    } else {
      write(surf, "text", translate(text.label), "yellow", {RIGHT_LABEL_X, y});
      extra_value(surf, row, y, growths);
    }
    add({RIGHT_LABEL_X, y, 64, ROW}, text_box(help), set);
  }

  // Paints the figure beside an extra row's label. Numbers are right-aligned at the value column,
  // and a row with nothing to name shows "--" there.
  void extra_value(Surface& surf, ExtraRow row, int y, bool growths) {
    const auto right = [&](const std::string& value) {
      write(surf, "text", value, "blue", {RIGHT_VALUE_X, y}, HAlignment::RIGHT);
    };
    // A name starts at x 192 and runs to the right, unlike the dash, which lines up with the
    // numbers.
    const auto name_or_dash = [&](const std::optional<std::string>& name) {
      if (name)
        write(surf, "text", *name, "blue", {192, y});
      else
        write(surf, "text", "--", "blue", {RIGHT_VALUE_X, y}, HAlignment::RIGHT);
    };
    switch (row) {
      case ExtraRow::TRV: {
        // The carried unit is looked up by nid. No traveler and a traveler the game cannot find
        // both show "--".
        const auto carried = unit_.traveler ? s_.game.get_unit(*unit_.traveler) : nullptr;
        name_or_dash(carried ? std::optional(carried->name.value_or(carried->nid)) : std::nullopt);
        break;
      }
      case ExtraRow::AID:
        right(equation_figure("rescue_aid", unit_));
        aid_icon(surf, y);
        break;
      case ExtraRow::RAT: right(equation_figure("rating", unit_)); break;
      case ExtraRow::MANA: right(std::to_string(unit_.get_mana())); break;
      case ExtraRow::GAUGE: right(std::to_string(unit_.get_guard_gauge())); break;
      case ExtraRow::TALK: name_or_dash(talk_partner(s_.game, unit_)); break;
      case ExtraRow::LEAD:
        // The stat view's number is drawn each frame; its star stays.
        if (growths) {
          draw_growth(surf, "LEAD", stats_, {RIGHT_VALUE_X, y});
        } else if (const Surface star = s_.game.services().sprites().get("lead_star", "")) {
          // Only the top left 16x16 square of the sprite is copied, whatever its full size.
          engine::blit(surf, star, {RIGHT_VALUE_X, y}, Rect{0, 0, 16, 16});
        }
        break;
    }
  }

  // Chooses the icon in two passes: first a sprite made for one of the unit's tags, then a square
  // of the shared sheet.
  void aid_icon(Surface& surf, int y) {
    const std::vector<std::string> tags = unit_.tags();
    // The first tag with a sprite named "aid_icon_" plus the tag wins, so the order of the unit's
    // tags matters in this pass.
    for (const std::string& tag : tags) {
      const std::string name = "aid_icon_" + tag;
      if (s_.game.services().sprites().contains(name)) {
        blit_sprite(s_.game.services().sprites(), surf, name, {208, y});
        return;
      }
    }
    int row = 0;
    // Here the table's order decides, not the order of the tags: a unit tagged both Mounted and
    // Flying takes row 32, because Flying is tested first.
    for (const auto& [tag, at] : AID_ICON_ROWS)
      if (std::ranges::find(tags, tag) != tags.end()) {
        row = at;
        break;
      }
    if (const Surface sheet = s_.game.services().sprites().get("aid_icons", "")) engine::blit(surf, sheet, {208, y}, Rect{0, row, 16, 16});
  }

  // --- Skills ---
  // The unit's skills of a kind that are not hidden, the first of each nid
  // with its count, at most six.
  std::vector<std::pair<std::shared_ptr<SkillObject>, int>> skills(bool class_skills) const {
    std::vector<std::pair<std::shared_ptr<SkillObject>, int>> out;
    for (const auto& skill : unit_.skills()) {
      // Comparing the component test with the wanted kind puts each visible skill in exactly one
      // of the two rows.
      if (skill->has_component("class_skill") != class_skills || skill_system::hidden(*skill, unit_)) continue;
      // Repeats are looked up before the size limit applies, so a skill already listed keeps
      // counting when the list is full; only a new seventh nid is dropped. Skills A, B, A give A
      // with 2 and B with 1.
      auto it = std::ranges::find_if(out, [&](const auto& e) { return e.first->nid == skill->nid; });
      if (it != out.end())
        ++it->second;
      else if (out.size() < MAX_SKILLS)
        out.emplace_back(skill, 1);
    }
    return out;
  }

  // Draws one row of skill icons, 24 pixels apart, and registers the help of each under every
  // given set. The caller supplies separate heights for icons, counts and help regions.
  void skill_row(Surface& surf, bool class_skills, int icon_y, int count_y, int region_y,
                 std::initializer_list<std::string_view> sets) {
    const auto shown = skills(class_skills);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const auto& [skill, count] = shown[i];
      const int x = 104 + 24 * static_cast<int>(i);
      // The callbacks capture the shared pointer by value, so the skill stays alive for as long as
      // the icon source does.
      const SkillIconSource icon{icon_ref(*skill), [skill] { return skill_system::get_cooldown(*skill); },
                           [skill] { return skill_system::get_text(*skill); }};
      draw_skill(surf, icon, {x, icon_y}, {.compact = false, .grey = skill_system::is_grey(*skill, unit_)});
      if (count > 1) {
        const std::string digits = std::to_string(count);
        // Moves the count left by 4 pixels per digit to hold its right edge: on the first icon "3"
        // starts at x 112 and "12" at x 108.
        write(surf, "small", digits, "white", {116 + 24 * static_cast<int>(i) - 4 * static_cast<int>(digits.size()),
                                               count_y});
      }
      // The dialogs are asked for once per skill, and the same boxes are then registered under
      // each set.
      const HelpBoxes boxes = s_.dialogs.get(s_.game, InfoSource(skill), PageType::SKILL, &unit_);
      for (std::string_view set : sets) add({x, region_y, 16, 16}, boxes, set);
    }
  }

  void class_skills(Surface& surf) {
    // An extra stat row pushes everything down by ten pixels: icons from 132 to 142, counts from
    // 130 to 140 and help regions from 128 to 138. The help goes under both sets because this
    // panel is laid on the stat view and the growth view alike.
    const int y = s_.columns.extra_row ? 134 : 124;
    skill_row(surf, true, y + 8, y + 6, s_.columns.extra_row ? 138 : 128, {"personal_data", InfoGraph::GROWTHS});
  }

  void personal_skills(Surface& surf) {
    blit_sprite(s_.game.services().sprites(), surf, "status_logo", {100, 118});
    skill_row(surf, false, 132, 134, 132, {"support_skills"});
  }

  void fatigue(Surface& surf) {
    // The gauge needs the project constant, a player unit and the game variable together.
    // Otherwise the panel stays transparent and can still be laid on the page.
    if (s_.game.services().database().constants.is_on("fatigue") && unit_.team == "player" &&
        s_.game.game_vars.get("_fatigue", Value()).truthy())
      draw_fatigue_gauge(surf, unit_, 143, 151);
  }

  // --- Equipment ---
  void equipment(Surface& surf) {
    constexpr std::string_view SET = "equipment";
    const auto items = unit_.nonaccessories();
    const auto accessories = unit_.accessories();
    // Accessories start at the slot after the item capacity, not after the last item held. With
    // room for 5 items and 2 carried, the first accessory is at row_y(5) = 104 and three rows stay
    // blank between them.
    const int capacity = get_num_items(unit_);
    // Counts drawn rows across both lists, so unlike the slot it has no gap between items and
    // accessories.
    int index = 0;
    const auto row = [&](const std::shared_ptr<ItemObject>& item, const std::shared_ptr<ItemObject>& equipped,
                         int slot, bool first) {
      const int y = row_y(static_cast<std::size_t>(slot));
      const EquipmentRow drawn = draw_equipment_row(surf, s_.game, unit_, item, equipped, {104, y}, index++);
      // The help follows the item that draw_equipment_row reports as shown, not the one passed in,
      // so text and picture agree.
      add({104, y, 120, ROW}, s_.dialogs.get(s_.game, InfoSource(drawn.shown), PageType::ITEM, &unit_), SET, first);
    };
    for (std::size_t i = 0; i < items.size(); ++i)
      row(items[i], unit_.equipped_weapon, static_cast<int>(i), i == 0);
    // An accessory opens the set only when there are no items, so the page has at most one opening
    // region.
    for (std::size_t j = 0; j < accessories.size(); ++j)
      row(accessories[j], unit_.equipped_accessory, capacity + static_cast<int>(j), items.empty() && j == 0);
    battle_figures(surf);
  }

  // Fills the battle box below the item list. One slot holds either the critical rate or the
  // attack speed, depending on the "crit" constant; label, figure and help key all test the same
  // flag and must keep doing so.
  void battle_figures(Surface& surf) {
    constexpr std::string_view SET = "equipment";
    blit_sprite(s_.game.services().sprites(), surf, "battle_info", {108, 104});
    blit_sprite(s_.game.services().sprites(), surf, "equipment_logo", {110, 108});
    const bool crit = s_.game.services().database().constants.is_on("crit");
    const auto label = [&](std::string_view text, Point at) { write(surf, "text", translate(text), "yellow", at); };
    label("Rng", {174, 104});
    label("Atk", {118, 120});
    label("Hit", {118, 136});
    label(crit ? "Crit" : "AS", {174, 120});
    label("Avoid", {174, 136});

    const CombatCalcs& calcs = combat_calcs();
    // May be null. Range, damage, hit and critical rate then keep their "--", while attack speed
    // and avoid are still calculated, with a null weapon passed on.
    ItemObject* weapon = resolve_weapon(&unit_);
    std::string range = "--", damage = "--", hit = "--", crit_figure = "--";
    if (weapon) {
      range = get_range_string(&unit_, *weapon);
      damage = figure(calcs.damage(unit_, weapon));
      hit = figure(calcs.accuracy(unit_, weapon));
      crit_figure = figure(calcs.crit_accuracy(unit_, weapon));
    }
    // Replaces whatever the weapon branch stored, because without critical hits this slot belongs
    // to attack speed.
    if (!crit) crit_figure = figure(calcs.attack_speed(unit_, weapon));
    const auto value = [&](const std::string& text, Point at) {
      write(surf, "text", text, "blue", at, HAlignment::RIGHT);
    };
    value(range, {223, 104});
    value(damage, {167, 120});
    value(hit, {167, 136});
    value(crit_figure, {223, 120});
    value(std::to_string(calcs.avoid(unit_, weapon)), {223, 136});

    add({174, 104, 56, 16}, text_box("Rng_desc"), SET);
    add({110, 120, 64, 16}, text_box("Atk_desc"), SET);
    add({110, 136, 64, 16}, text_box("Hit_desc"), SET);
    add({174, 120, 56, 16}, text_box(crit ? "Crit_desc" : "AS_desc"), SET);
    add({174, 136, 56, 16}, text_box("Avoid_desc"), SET);
  }

  // --- Weapon ranks and supports ---
  void weapon_ranks(Surface& surf) {
    const std::set<NID> usable = unit_funcs::usable_wtypes(unit_);
    std::vector<std::pair<std::string, int>> entries;
    for (const auto& [type, value] : unit_.wexp) {
      const WeaponType* weapon = s_.game.services().database().weapons.get(type);
      // A type is listed if it has experience above 0, the unit can use it and the database does
      // not hide it. A type the database lacks counts as not hidden.
      if (value > 0 && usable.contains(type) && !(weapon && weapon->hide_from_display)) entries.emplace_back(type, value);
    }
    // The rank font is optional in a project; the plain text font stands in for it.
    const std::string_view font = fonts().contains("rank") ? "rank" : "text";
    // Two entries to a line, at most four. Entry 3 falls in column 1 of the second line, at x 104
    // + 69 = 173 and y 28 + 16 = 44.
    for (std::size_t k = 0; k < std::min(entries.size(), MAX_RANKS); ++k) {
      const auto& [type, value] = entries[k];
      const int c = static_cast<int>(k % 2);
      const int y = 28 + ROW * static_cast<int>(k / 2);
      draw_weapon(surf, type, {104 + COLUMN * c, y});
      const RankShown rank = rank_shown(s_.game.services().database(), value);
      widgets::build_groove(surf, {122 + COLUMN * c, y + 6}, 45, rank.fill);
      if (!rank.label.empty()) write(surf, font, rank.label, "blue", {145 + COLUMN * c, y}, HAlignment::CENTER);
      const WeaponType* weapon = s_.game.services().database().weapons.get(type);
      // The help shows the raw experience number, which the rank letter and bar only summarise.
      add({103 + COLUMN * c, y, COLUMN, ROW},
          std::make_shared<HelpDialog>(fmt::format("{} mastery level: {}", weapon ? weapon->name : type, value)),
          "support_skills", k == 0);
    }
  }

  void supports(Surface& surf) {
    // Leaves the panel transparent when the game has no support controller or its variable is off.
    if (!s_.game.supports || !s_.game.game_vars.get("_supports", Value()).truthy()) return;
    std::size_t j = 0;
    for (const SupportPair* pair : s_.game.supports->get_pairs(unit_.nid)) {
      // Skipped before a place is counted, so pairs without a rank leave no gap. It also
      // guarantees that back() below has an element to return.
      if (pair->unlocked_ranks.empty()) continue;
      if (j == MAX_SUPPORTS) break;
      const int c = static_cast<int>(j % 2);
      const int y = 60 + ROW * static_cast<int>(j / 2);
      // The place is taken before the partner is looked up, so a pair whose unit is not found
      // leaves its cell blank and still counts towards the six.
      ++j;
      // The unit may stand on either side of the pair, so the partner is whichever side does not
      // carry its nid.
      const auto other = s_.game.get_unit(pair->unit1 == unit_.nid ? pair->unit2 : pair->unit1);
      if (!other) continue;
      if (const Affinity* affinity = other->affinity ? s_.game.services().database().affinities.get(*other->affinity) : nullptr) {
        draw_item(surf, icon_ref(*affinity), {104 + COLUMN * c, y});
        const Value affinity_value = Value::make_object("Affinity", Value(affinity->nid));
        add({104 + COLUMN * c, y, 120, ROW}, text_box(affinity->desc.value_or(""), &affinity_value), "support_skills");
      }
      render_text(surf, {"narrow"}, {other->name.value_or(other->nid)}, {}, {118 + COLUMN * c, y});
      write(surf, "text", pair->unlocked_ranks.back(), "yellow", {166 + COLUMN * c, y}, HAlignment::RIGHT);
    }
  }

  // --- Notes ---
  void notes(Surface& surf) {
    // y and k advance together, one step per printed line, so y stays equal to 24 + 16 * k.
    int y = 24;
    int k = 0;
    for (std::size_t n = 0; n < unit_.notes.size(); ++n) {
      const auto& [category, text] = unit_.notes[n];
      write(surf, "text", category, "blue", {106, y});
      const int width = text_width("text", category);
      // Entries normally start at x 160; a label wider than 64 pixels pushes them right, a width
      // of 80 giving 96 + 80 + 8 = 184.
      const int x = width <= 64 ? 160 : 96 + width + 8;
      // The region covers only the category's own line and must be registered before the loop
      // below moves k on.
      s_.graph.register_region({96, 24 + ROW * k, 64, ROW}, category + "_desc", "notes", n == 0);
      std::size_t from = 0;
      // Prints one line for each piece between commas. Even an empty note gives one empty piece,
      // so it takes up a row and the next category cannot land on it. Splitting comes before
      // translation, so a comma inside translated text does not break the line.
      while (true) {
        const std::size_t comma = text.find(',', from);
        const std::string entry = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        render_text(surf, {"text"}, {translate_and_text_evaluate(entry, &unit_value_)}, {}, {x, y});
        y += ROW;
        ++k;
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
    }
  }

  // References into the caller's data. build_info_panel uses the builder within a single
  // expression, so they cannot dangle there.
  const InfoPanelSource& s_;
  UnitObject& unit_;
  UnitStatView stats_;
  Value unit_value_;
};

}  // namespace

// Each call registers the panel's help regions again as well as drawing, so the surface is meant
// to be kept rather than rebuilt every frame.
Surface build_info_panel(InfoPanel panel, const InfoPanelSource& source) { return PanelBuilder(source).build(panel); }

std::string_view stat_label_color(const Database& database, const UnitObject& unit, std::string_view stat_nid) {
  const StatPrefab* stat = database.stats.get(stat_nid);
  // The growth rate is worked out only for a player's unit and a flagged stat; an unknown nid
  // falls through to yellow.
  if (stat && stat->growth_colors && unit.team == "player")
    return growth_color(unit_funcs::growth_rate(unit, stat_nid));
  return "yellow";
}

void StatValues::draw(Surface& page, const Database& database, const UnitObject& unit, const StatColumns& columns,
                      engine::Point shift) {
  // Each number is drawn on a small row picture first: a glowing number
  // recolours a layer the size of what it is drawn on.
  constexpr int LEFT_OF_VALUE = 48;
  // Made on first use. It is 72 pixels wide: 48 left of the value's anchor and 24 to its right.
  if (!row_) row_ = engine::create_surface({72, ROW}, true);
  const UnitStatView stats(unit);
  const auto value = [&](const std::string& nid, Point topright) {
    // The row picture is shared by all the numbers, so without this clearing the previous figure
    // would show through the next.
    engine::fill(row_, {0, 0, 0, 0});
    draw_stat(row_, nid, stats, {LEFT_OF_VALUE, 0});
    // Taking away 48 puts the anchor inside the row picture on the wanted point: for the left
    // column the picture starts at 143 - 48 = 95.
    engine::blit(page, row_, {topright.x - LEFT_OF_VALUE + shift.x, topright.y + shift.y});
  };
  for (std::size_t i = 0; i < columns.left.size(); ++i) value(columns.left[i], {LEFT_VALUE_X, row_y(i)});
  for (std::size_t i = 0; i < columns.right.size(); ++i) value(columns.right[i], {RIGHT_VALUE_X, row_y(i)});
  const std::vector<ExtraRow> rows = extra_rows(database, unit.get_max_mana() > 0, columns.right.size());
  // LEAD is the only extra row drawn here; the figures of the others are already in the cached
  // panel.
  for (std::size_t k = 0; k < rows.size(); ++k)
    if (rows[k] == ExtraRow::LEAD) value("LEAD", {RIGHT_VALUE_X, row_y(columns.right.size() + k)});
}

}  // namespace qv
