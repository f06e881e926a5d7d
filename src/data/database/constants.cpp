/*
 * Holds the default rows of the two constant tables and the catalog that reads, saves and restores
 * them. A catalog is built from rows first, which fixes the nids, labels, kinds, tags and order;
 * restore then lays stored values over those rows, and save writes the current values back out as
 * pairs. Readers look a constant up by nid, and both lookups throw on an unknown nid, while
 * restore passes over one. Values keep whatever type they were stored with, so is_on and
 * total_items sort out the types when they read.
 */
#include "data/database/constants.h"

#include <fmt/format.h>

#include <stdexcept>
#include <utility>

#include "utilities/record_error.h"

namespace qv {

// Left implicit so that the braced rows in the default tables can build a Constant directly. A T::
// member selects the ConstantType side of the attr variant and a Choices list selects the other
// side. The arguments are taken by value and moved into the record. The value is not compared with
// attr.
Constant::Constant(std::string nid_, std::string name_, ConstantAttr attr_, Value value_, std::string tag_)
    : nid(std::move(nid_)),
      name(std::move(name_)),
      attr(std::move(attr_)),
      value(std::move(value_)),
      tag(std::move(tag_)) {}

// Label, kind and tag are left out, so a stored pair can be read back only into a catalog that
// already has a row with this nid.
Value Constant::save() const { return Value::list({Value(nid), value}); }

// Branches on the type the value really has, not on attr, so an INT or MUSIC constant can be asked
// too. With the defaults, num_items (5) is on, num_accessories (0) is off, and music_main (null)
// is off.
bool Constant::is_on() const {
  switch (value.kind()) {
    case ValueKind::None: return false;
    case ValueKind::Bool: return value.as_bool();
    case ValueKind::Int: return value.as_int() != 0;
    case ValueKind::Float: return value.as_float() != 0.0;
    // Text is judged by being empty or not, never by what it says: "false" and "0" both count as
    // on.
    case ValueKind::String: return !value.as_string().empty();
    // Containers land here without a look at their size, which is why an empty list is on.
    default: return true;
  }
}

ConstantCatalog::ConstantCatalog(std::vector<Constant> rows) {
  // Rows are appended in the order given, and save later walks the catalog in that order. The
  // vector is this constructor's own copy, so its rows can be moved from.
  for (Constant& row : rows) append(std::move(row));
}

// Returns a reference to the value inside the record, not a copy. A later restore writes to that
// same record, so a caller that needs the earlier value must copy it.
const Value& ConstantCatalog::value(std::string_view nid) const {
  if (const Constant* constant = get(nid)) return constant->value;
  throw std::out_of_range(fmt::format("No such Constant {}", nid));
}

bool ConstantCatalog::is_on(std::string_view nid) const {
  // Asks the record directly rather than going through value(), because the truth rule belongs to
  // Constant. An unknown nid throws here as well instead of reading as off, so a misspelled name
  // is not mistaken for a disabled rule.
  if (const Constant* constant = get(nid)) return constant->is_on();
  throw std::out_of_range(fmt::format("No such Constant {}", nid));
}

// Adds the two inventory limits as whole numbers; the default table gives 5 + 0 = 5. Both rows
// must be in the catalog, otherwise value() throws std::out_of_range. The support table has
// neither row, so this is meant for a catalog of the game constants.
std::int64_t ConstantCatalog::total_items() const {
  // Restore does not convert, so either limit may arrive as something other than an int. This
  // helper accepts the three types that have a plain whole-number reading.
  auto whole = [this](std::string_view nid) -> std::int64_t {
    const Value& v = value(nid);
    if (v.is_int()) return v.as_int();
    // The cast drops the fraction toward zero: a stored 5.9 counts as 5.
    if (v.is_float()) return static_cast<std::int64_t>(v.as_float());
    if (v.is_bool()) return v.as_bool() ? 1 : 0;
    // Null, text and containers end up here. The exception differs from the one for a missing
    // constant, so a caller can tell a bad value from an absent row.
    throw std::invalid_argument(fmt::format("Constant {} is no number: {}", nid, v.repr()));
  };
  return whole("num_items") + whole("num_accessories");
}

// Writes every constant, including those still at their default. The result has the form restore
// expects, so feeding it back into a catalog with the same nids gives the same values.
Value ConstantCatalog::save() const {
  std::vector<Value> pairs;
  pairs.reserve(size());
  for (const Constant& constant : *this) pairs.push_back(constant.save());
  return Value::list(std::move(pairs));
}

// Works on a catalog already filled from a default table; it adds and removes no rows. For
// example, the stored list [["num_items", 7]] sets num_items to 7 and leaves num_accessories at 0.
// When a nid occurs twice in the list, the later pair wins.
void ConstantCatalog::restore(const Value& pairs) {
  if (!pairs.is_list() && !pairs.is_tuple()) throw RecordError("expected a list of [nid, value] pairs");
  const std::vector<Value>& items = pairs.items();
  // Each pair is checked and applied before the next one is looked at. If element 2 is malformed,
  // the exception leaves with elements 0 and 1 already applied. The index is kept for the error
  // message and counts from 0.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Value& pair = items[i];
    // The order of the tests matters: the type is settled before items() is asked for, and the
    // size before element 0 is read. The second element may be of any type. The form is checked
    // before the lookup, so a malformed entry throws even if its nid would have been passed over.
    if (!(pair.is_list() || pair.is_tuple()) || pair.items().size() != 2 || !pair.items()[0].is_string())
      throw RecordError(fmt::format("element {}: expected a [nid, value] pair, found {}", i, pair.repr()));
    // The lookup gives null for an unknown nid, and that pair is dropped without an error. A list
    // stored with a constant that has since been removed from the table therefore still loads.
    // set_value replaces the value alone; label, kind and tag stay as the table gave them.
    if (Constant* constant = get(pair.items()[0].as_string())) constant->set_value(pair.items()[1]);
  }
}

namespace {

using T = ConstantType;
using Choices = std::vector<std::string>;

}  // namespace

// Builds a fresh list on every call, so a caller may change or move its copy without affecting
// later calls. Each row reads nid, label, kind, default, tag. The nid is the key of stored data:
// after a rename, restore passes over pairs under the old name and the constant stays at its
// default.
std::vector<Constant> default_constants() {
  // Named Values for the flag rows, so each of them starts as a real bool and is_on takes the bool
  // branch for it.
  const Value off = false;
  const Value on = true;
  // Row order becomes catalog order and so the order of the saved list, though restore matches by
  // nid and does not depend on it. A new row needs no change to stored lists, since a constant
  // they lack keeps the default given here. Nothing checks a default against its kind, so write it
  // in the right type: 10.0 rather than 10 for a FLOAT, and for a choice a text spelled exactly as
  // in its list, such as "Match". Value() is the null default of a music row with no track chosen.
  return {
      {"num_items", "Max number of Items in inventory", T::INT, 5, "inventory"},
      {"num_accessories", "Max number of Accessories in inventory", T::INT, 0, "inventory"},
      {"turnwheel", "Turnwheel", T::BOOL, off, "major_features"},
      {"initiative", "Per Unit Initiative Order", T::BOOL, off, "major_features"},
      {"fatigue", "Fatigue", T::BOOL, off, "major_features"},
      {"reset_fatigue", "Automatically reset fatigue to 0 for benched units", T::BOOL, off, "major_features"},
      {"minimap", "Enable Minimap", T::BOOL, on, "major_features"},
      {"pairup", "Pair Up", T::BOOL, off, "pair_up"},
      {"limit_attack_stance", "Limit Attack Stance to first attack only", T::BOOL, off, "pair_up"},
      {"attack_stance_only", "Only attack stance allowed", T::BOOL, off, "pair_up"},
      {"player_pairup_only", "Only player units can pairup", T::BOOL, off, "pair_up"},
      {"lead", "Global Leadership Stars", T::BOOL, off, "major_features"},
      {"bexp", "Bonus Experience", T::BOOL, off, "major_features"},
      {"rd_bexp_lvl", "Always gain 3 stat-ups when using Bonus Exp.", T::BOOL, off, "major_features"},
      {"support", "Supports", T::BOOL, off, "major_features"},
      {"overworld", "Overworld", T::BOOL, off, "major_features"},
      {"overworld_start", "Start in Overworld", T::BOOL, off, "major_features"},
      {"unit_notes", "Unit Notes", T::BOOL, off, "major_features"},
      {"crit", "Allow Criticals", T::BOOL, on, "major_features"},
      {"reset_uses", "Reset uses on droppable items when acquired", T::BOOL, on, "other"},
      {"long_range_storage", "Allow use of storage even when not near convoy", T::BOOL, on, "other"},
      {"allow_negative_as", "Allow Attack Speed to be negative", T::BOOL, off, "other"},
      {"trade", "Can trade items on map", T::BOOL, on, "other"},
      {"growth_info", "Can view unit growths in Info Menu", T::BOOL, on, "other"},
      {"alt_growth_format", "Base growths include class bonus growths in Info Menu", T::BOOL, off, "other"},
      {"glancing_hit", "Chance (%) to score a glancing hit", T::INT, 0, "major_features"},
      {"backpropagate_difficulty_growths", "Apply difficulty bonus growths to past levels", T::BOOL, on, "other"},
      {"traveler_time_decrement", "Timed skills applied to traveler units will decrease.", T::BOOL, off, "other"},
      {"line_of_sight", "Force items and abilities to obey line of sight rules", T::BOOL, off, "line_of_sight"},
      {"aura_los", "Force auras to obey line of sight rules", T::BOOL, off, "line_of_sight"},
      {"fog_los", "Fog of War will also be affected by line of sight", T::BOOL, off, "line_of_sight"},
      {"ai_fog_of_war", "AI will also be affected by Fog of War", T::BOOL, off, "ai"},
      {"def_double", "Defender can double counterattack", T::BOOL, on, "other"},
      {"unit_stats_as_bonus", "Add generic class stats to non-generic base stats", T::BOOL, off, "leveling"},
      {"enemy_leveling", "Method for autoleveling generic units",
       Choices{"Random", "Fixed", "Dynamic", "Lucky", "Bexp", "Match"}, "Match", "leveling"},
      {"auto_promote", "Units will promote automatically upon exceeding max level", T::BOOL, off, "leveling"},
      {"promote_skill_inheritance", "Promoted units will have the skills of their previous classes", T::BOOL, on,
       "leveling"},
      {"promote_level_reset", "Promotion resets level back to 1", T::BOOL, on, "leveling"},
      {"class_change_level_reset", "Class Change resets level back to 1", T::BOOL, off, "leveling"},
      {"learn_skills_on_reclass", "Learn the skills of your new class when you reclass", T::BOOL, on, "leveling"},
      {"learn_skills_on_promote", "Learn the skills of your new class when you promote", T::BOOL, on, "leveling"},
      {"negative_growths", "Negative growth rates will reduce stats", T::BOOL, on, "leveling"},
      {"class_change_same_tier", "Class Change only between classes of the same tier", T::BOOL, off, "leveling"},
      {"generic_feats", "Generic units will be given random feats when appropriate", T::BOOL, off, "leveling"},
      {"min_damage", "Min damage dealt by an attack", T::INT, 0, "other"},
      {"boss_crit", "Final blow on boss will use critical animation", T::BOOL, off, "aesthetic"},
      {"battle_platforms", "Use battle platforms when battle backgrounds are on", T::BOOL, on, "aesthetic"},
      {"roam_hide_hp", "Hide hp bars during free roam", T::BOOL, off, "aesthetic"},
      {"roam_dir_pose", "Keep direction after moving in free roam.", T::BOOL, off, "aesthetic"},
      {"roam_dir_anim", "If \"Keep Direction\" enabled, stop pose will animate.", T::BOOL, off, "aesthetic"},
      {"autogenerate_grey_map_sprites", "Automatically generate grey \"wait\" map sprites", T::BOOL, on,
       "aesthetic"},
      {"translucent_unit_sprite", "A phantom of current unit will appear at cursor's position", T::BOOL, off,
       "aesthetic"},
      {"talk_display", "If enough room, display who a unit can talk to in info menu", T::BOOL, off, "aesthetic"},
      {"enable_rating", "Enable rating display in info menu", T::BOOL, on, "aesthetic"},
      {"show_abilities", "Display range of extra abilities", T::BOOL, off, "aesthetic"},
      {"info_menu_blink", "Portraits will blink in info menu", T::BOOL, off, "aesthetic"},
      {"convoy_on_death", "Items held by dead player units are sent to convoy", T::BOOL, on, "other"},
      {"repair_shop", "Access the Repair Shop in prep and base", T::BOOL, off, "other"},
      {"sound_room_in_codex", "Can access sound room from Codex menu in base", T::BOOL, on, "other"},
      {"give_and_take", "Units can give a unit after taking a unit", T::BOOL, on, "other"},
      {"combat_art_category", "Combat Arts get put in their own category in the menu", T::BOOL, off, "other"},
      {"reset_mana", "Mana resets to full for units upon completion of the chapter", T::BOOL, on, "other"},
      {"double_splash", "When doubling, splash/aoe applied on second strike", T::BOOL, on, "other"},
      {"num_save_slots", "Number of save slots", T::POSITIVE_INT, 3, "title"},
      {"sell_modifier", "Value multiplier when selling an item", T::FLOAT, 0.5, "inventory"},
      {"attack_zero_hit", "Enemy AI attacks even if Hit is 0", T::BOOL, on, "ai"},
      {"attack_zero_dam", "Enemy AI attacks even if Damage is 0", T::BOOL, on, "ai"},
      {"zero_move", "Show Movement as 0 if AI does not move", T::BOOL, off, "ai"},
      {"game_nid", "Game Unique Identifier", T::NID, "QV", "title"},
      {"title", "Game Title", T::STR, "Quorvane Game", "title"},
      {"title_particles", "Display particle effect on title screen", T::BOOL, on, "title"},
      {"title_sound", "Access sound room in Extras on title screen", T::BOOL, on, "title"},
      {"title_full_support",
       "Support room in Extras on title screen when unlocked will have all entries available to view", T::BOOL, off,
       "title"},
      {"music_main", "Music to play on title screen", T::MUSIC, Value(), "music"},
      {"music_promotion", "Music to play on promotion", T::MUSIC, Value(), "music"},
      {"music_class_change", "Music to play on class change", T::MUSIC, Value(), "music"},
      {"music_game_over", "Music to play on game over", T::MUSIC, "Game Over", "music"},
      {"restart_phase_music", "Restart phase music at beginning of new phase", T::BOOL, on, "music"},
      {"restart_battle_music", "Restart battle music at beginning of each combat", T::BOOL, on, "music"},
      {"locked_soundroom", "Lock all music in the sound room by default", T::BOOL, off, "music"},
      {"kill_wexp", "Kills give double weapon exp", T::BOOL, on, "wexp"},
      {"double_wexp", "Each hit when doubling grants weapon exp", T::BOOL, on, "wexp"},
      {"miss_wexp", "Gain weapon exp even on miss", T::BOOL, on, "wexp"},
      {"exp_curve", "How linear the exp curve is; Higher = less linear", T::FLOAT, 0.035, "exp"},
      {"exp_magnitude", "How much base exp is received for each interaction", T::FLOAT, 10.0, "exp"},
      {"exp_offset", "Tries to keep player character this many levels above enemies", T::INT, 0, "exp"},
      {"gexp_max", "Maximum exp that can be earned from a hit", T::FLOAT, 30.0, "exp"},
      {"gexp_min", "Minimum exp that can be earned from a hit", T::FLOAT, 1.0, "exp"},
      {"gexp_slope", "How sharply exp drops off", T::FLOAT, 0.25, "exp"},
      {"gexp_intercept", "Exp earned by two equal-level units fighting", T::FLOAT, 10.0, "exp"},
      {"exp_formula", "Which exp formula to use", Choices{"standard", "gompertz"}, "standard", "exp"},
      {"kill_multiplier", "Exp multiplier on kill", T::FLOAT, 3.0, "exp"},
      {"boss_bonus", "Extra exp for killing a boss", T::INT, 40, "exp"},
      {"min_exp", "Min exp gained in combat", T::INT, 1, "exp"},
      {"default_exp", "Default exp gain", T::INT, 11, "exp"},
      {"heal_curve", "How much to multiply the amount healed by to determine experience gain", T::FLOAT, 0.0, "exp"},
      {"heal_magnitude", "Added to total exp for healing", T::INT, 0, "exp"},
      {"heal_offset", "Modifies expected healing", T::INT, 11, "exp"},
      {"heal_min", "Min exp gained for healing", T::INT, 11, "exp"},
  };
}

// Rows for a second catalog of the same type, kept apart from the game constants: a nid from one
// table is unknown to the other, so asking the wrong catalog throws.
std::vector<Constant> default_support_constants() {
  // Rows that stop after the default, such as combat_convos, get the tag "other" from the
  // constructor. The "growth" and "limit" tags are plain texts with no ConstantTag member, so code
  // that turns tags into that enum cannot expect a match for them. The default of bonus_method
  // must repeat one of its choices letter for letter.
  return {
      {"combat_convos", "Allow support conversations in combat", T::BOOL, true},
      {"base_convos", "Allow support conversations in base", T::BOOL, false},
      {"battle_buddy_system", "Allows characters to swap current support bonus partner in base", T::BOOL, false},
      {"break_supports_on_death", "Break supports on death (applies only to Permadeath)", T::BOOL, true},
      {"bonus_method", "How are support bonuses calculated?",
       Choices{"No Bonus", "Use Personal Affinity Bonus", "Use Partner's Affinity Bonus",
               "Use Average of Affinity Bonuses", "Use Sum of Affinity Bonuses"},
       "Use Average of Affinity Bonuses"},
      {"bonus_range",
       "How far do a support's effects reach (0 - can both attack same enemy, 99 - entire map)", T::INT, 3},
      {"growth_range",
       "How close to partner for support growth (0 - can both attack same enemy, 99 - entire map)", T::INT, 1},
      {"chapter_points", "Points gained on ending chapter with both on the map", T::INT, 0, "growth"},
      {"end_turn_points", "Points gained on ending turn in growth range", T::INT, 1, "growth"},
      {"combat_points", "Points gained on combat in growth range", T::INT, 0, "growth"},
      {"interact_points", "Points gained on interacting with partner", T::INT, 0, "growth"},
      {"pairup_points", "Points gained on combat with a pairup partner", T::INT, 0, "growth"},
      {"bonus_ally_limit", "Limit to number of support bonuses that can be active at once (0 - No limit)", T::INT,
       0, "limit"},
      {"rank_limit", "Limit to number of support ranks allowed per character (0 - No limit)", T::INT, 5, "limit"},
      {"highest_rank_limit", "Limit to number of highest rank supports allowed on one character (0 - No limit)",
       T::INT, 1, "limit"},
      {"ally_limit", "Limit to number of allies that can be supported with per character (0 - No limit)", T::INT,
       0, "limit"},
      {"point_limit_per_chapter",
       "Limit to number of points gained per support pair in a chapter (0 - No limit)", T::INT, 0, "limit"},
      {"rank_limit_per_chapter", "Limit to number of ranks gained per support pair in a chapter (0 - No limit)",
       T::INT, 1, "limit"},
  };
}

}  // namespace qv
