#pragma once
// UnitObject: one unit of the running game, on the map or off it. It holds
// everything that changes during play (class, level, experience, stats,
// growths, weapon experience, position, gauges, turn flags, inventory,
// equipment and skill entries) and reads the rest of the character from
// the database unit it was made from (`prefab()`).
//
// The unit asks, never decides: bonuses go to the item and skill hooks,
// formulas to the project's equations, figures to the combat calculator.
//
// Identity is the nid: equality, hashing and memo keys go by it. The game's
// unit registry owns every unit; others refer to a unit by nid or pointer.
// Items and skills the unit holds are shared with the game's registries;
// `strike_partner` never owns.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/database/nid_map.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/source_type.h"
#include "engine/objects/unit_skill.h"
#include "engine/objects/unit_sprite.h"
#include "engine/sound/unit_sound.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class Action;
class GameRegistries;
class LevelUnit;
struct DifficultyModeObject;
struct GenericUnit;
struct UniqueUnit;
struct UnitPrefab;

// The eight turn flags: finished, attacked, traded, moved, rescued,
// dropped, taken, given.
using ActionState = std::array<bool, 8>;

class UnitObject final : public FootstepUnit {
 public:
  // Every field but the nid starts at its initial value.
  explicit UnitObject(NID nid);
  ~UnitObject() override;
  UnitObject(const UnitObject&) = delete;
  UnitObject& operator=(const UnitObject&) = delete;

  // --- Creation (unit_creation.cpp) ---
  // A new unit from a level placement (unique or generic) or a database
  // unit, with its stats, weapon experience, starting items and skills; a
  // difficulty mode, when given, adds its bonuses and automatic levels. The
  // nid is `new_nid` when given, else the record's. Nothing is registered:
  // the caller registers the unit, its items and skills, and sets its party.
  static std::shared_ptr<UnitObject> from_prefab(const LevelUnit& prefab,
                                                 const DifficultyModeObject* current_mode = nullptr,
                                                 const std::optional<NID>& new_nid = std::nullopt);
  static std::shared_ptr<UnitObject> from_prefab(const UniqueUnit& prefab,
                                                 const DifficultyModeObject* current_mode = nullptr,
                                                 const std::optional<NID>& new_nid = std::nullopt);
  static std::shared_ptr<UnitObject> from_prefab(const GenericUnit& prefab,
                                                 const DifficultyModeObject* current_mode = nullptr,
                                                 const std::optional<NID>& new_nid = std::nullopt);
  // A database unit: no position, items or skills, team "player".
  static std::shared_ptr<UnitObject> from_prefab(const UnitPrefab& prefab,
                                                 const DifficultyModeObject* current_mode = nullptr,
                                                 const std::optional<NID>& new_nid = std::nullopt);
  // The level counted from the first level of the unit's class line: a
  // tier-0 class gives level − its maximum level (0 or less), tier 1 the
  // level, a higher tier adds the maximum levels of the classes it was
  // promoted from (at most five steps back, down to a tier-0 class).
  int get_internal_level() const;

  // --- Gauges (every setter stores a whole number) ---
  int get_max_hp() const;
  int get_hp() const { return current_hp; }
  void set_hp(int value);  // 0..maximum HP
  int get_max_mana() const;
  int get_mana() const { return current_mana; }
  void set_mana(int value);  // 0..maximum mana
  // The unit counts as fatigued at or above it.
  int get_max_fatigue() const;
  int get_fatigue() const { return current_fatigue; }
  void set_fatigue(int value);  // 0 or more, no upper bound
  int get_max_guard_gauge() const;
  int get_guard_gauge() const { return current_guard_gauge; }
  void set_guard_gauge(int value);  // 0..maximum guard gauge
  int get_gauge_inc() const;
  int get_exp() const { return exp; }
  void set_exp(int value);  // 0..100
  int get_movement() const;
  // The full movement until the unit has moved, then what the move left.
  int movement_left() const;
  void set_movement_left(int value) { movement_left_ = value; }
  void consume_movement(int value) { movement_left_ -= value; }
  int get_xcom_movement() const;

  // --- Stats and growths ---
  // The skills' stat change plus the equipped weapon's and accessory's.
  int stat_bonus(std::string_view stat_nid) const;
  int subtle_stat_bonus(std::string_view stat_nid) const;
  // Source name to amount: skills (by skill name), then the weapon, then the
  // accessory (by item name); a later source of one name replaces the
  // earlier amount.
  NidMap<int> stat_contribution(std::string_view stat_nid) const;
  int get_stat(std::string_view stat_nid) const;  // base (0 when missing) + bonus
  int growth_bonus(std::string_view stat_nid) const;
  int get_growth(std::string_view stat_nid) const;  // personal (0 when missing) + bonus
  // The class's maximum (30 when unset) plus the personal modifier.
  int get_stat_cap(std::string_view stat_nid) const;
  // The combat figures with the equipped weapon: 0 without a weapon,
  // nothing for a weapon without that value.
  std::optional<int> get_damage_with_current_weapon() const;
  std::optional<int> get_accuracy_with_current_weapon() const;
  int get_avoid_with_current_weapon() const;

  // --- Other accessors ---
  // The database unit of `prefab_nid`, or null (a generic unit normally has none).
  const UnitPrefab* prefab() const;
  // The unit's own field, else its class's, else the fallback.
  Value get_field(std::string_view key, const Value& fallback = {}) const;
  void set_field(std::string key, Value value) { _fields.set(std::move(key), std::move(value)); }
  // Own tags, the class's, then those the skills add; each once.
  std::vector<std::string> tags() const;
  bool has_tag(std::string_view tag) const override;
  std::optional<NID> get_ai() const;
  std::optional<NID> get_roam_ai() const;
  // Made on first use and kept until reset_sprite.
  UnitSprite& sprite();
  UnitSound& sound();
  void reset_sprite();
  const std::shared_ptr<ItemObject>& get_weapon() const { return equipped_weapon; }
  const std::shared_ptr<ItemObject>& get_accessory() const { return equipped_accessory; }

  // --- Inventory and equipment (unit_inventory.cpp) ---
  // Every direct change below starts a new game-state epoch.
  // The items the item hook `is_accessory` calls accessories, and the
  // others, in inventory order.
  std::vector<std::shared_ptr<ItemObject>> accessories();
  std::vector<std::shared_ptr<ItemObject>> nonaccessories();
  // The item hook `equippable` allows it and the item is available.
  bool can_equip(ItemObject& item);
  void add_item(const std::shared_ptr<ItemObject>& item);
  // An item already carried only moves to the index. A new one is inserted
  // there, it and its sub-items become this unit's, and the item then the
  // skill `on_add_item` hooks fire.
  void insert_item(std::size_t index, const std::shared_ptr<ItemObject>& item);
  // An accessory moves to the first accessory slot, anything else to the
  // top; no hooks fire.
  void bring_to_top_item(const std::shared_ptr<ItemObject>& item);
  // Takes the item out, unequipping it (or, for a multi-item, an equipped
  // sub-item), clears its owner, then the skill and the item
  // `on_remove_item` hooks fire. Equips no replacement. An item the unit
  // does not carry is logged and nothing changes.
  void remove_item(const std::shared_ptr<ItemObject>& item);
  // Puts the item in its slot (accessory or weapon), unequipping the old
  // one with the new one as its swap target; then the item and the skill
  // `on_equip_item` hooks fire. Nothing happens when it is already there.
  void equip(const std::shared_ptr<ItemObject>& item);
  // Only for the equipped weapon or accessory: its slot becomes `swap_to`,
  // then the skill and the item `on_unequip_item` hooks fire.
  void unequip(const std::shared_ptr<ItemObject>& item, const std::shared_ptr<ItemObject>& swap_to = nullptr);
  // Drops a weapon and an accessory it can no longer equip, equips the
  // first acceptable one of each when the slot is empty, then lists the
  // non-accessories before the accessories.
  void autoequip();
  // Raises the weapon experience of each carried item's weapon type to at
  // least the requirement of the item's weapon rank.
  void calculate_needed_wexp_from_items();

  // --- Turn flags ---
  // Writing sets one flag; reading is cumulative: finished implies
  // attacked, attacked implies traded, traded implies moved.
  bool finished() const { return finished_; }
  bool has_attacked() const { return finished_ || has_attacked_; }
  bool has_traded() const { return has_attacked() || has_traded_; }
  bool has_moved() const { return has_traded() || has_moved_; }
  void set_finished(bool value) { finished_ = value; }
  void set_has_attacked(bool value) { has_attacked_ = value; }
  void set_has_traded(bool value) { has_traded_ = value; }
  void set_has_moved(bool value) { has_moved_ = value; }
  bool has_moved_any_distance() const { return position != previous_position; }
  ActionState get_action_state() const;
  void set_action_state(const ActionState& state);
  // Start of a phase: clears the eight flags, has_run_ai and the strike partner.
  void reset();

  // --- Skill entries ---
  // The skill the stacking rule would push out to make room: the oldest
  // displaceable copy of that nid, the new skill itself when none can go
  // and the new kind is displaceable, or null when nothing has to go.
  // Unless `test`, the entry is appended whatever the answer.
  std::shared_ptr<SkillObject> add_skill(std::shared_ptr<SkillObject> skill, Value source = {},
                                         SourceType source_type = SourceType::DEFAULT, bool test = false);
  // The (source, kind) of the newest entry of that skill object that this
  // request may take: one of a removable kind, or one of exactly this
  // source and kind; nothing when none may be taken. Unless `test`, the
  // entry is removed.
  std::optional<std::pair<Value, SourceType>> remove_skill(const SkillObject& skill, const Value& source,
                                                            SourceType source_type = SourceType::DEFAULT,
                                                            bool test = false);
  // The skill of every entry, oldest first, copies included.
  std::vector<std::shared_ptr<SkillObject>> all_skills() const;
  const std::vector<UnitSkill>& skill_entries() const { return skills_; }
  // The visible skills, oldest first: of the copies of one nid only the
  // newest counts, or the newest `stack` of them for a stacking skill.
  const std::vector<std::shared_ptr<SkillObject>>& skills() const;
  // The skill of the newest entry with that nid, or with that uid.
  std::shared_ptr<SkillObject> get_skill(std::string_view skill_nid) const;
  std::shared_ptr<SkillObject> get_skill(UID skill_uid) const;

  // --- Save and restore ---
  // The save dictionary: the 40 keys in their order, then "_movement_left".
  Value save() const;
  // Rebuilds a unit from its save dictionary, finding its items and skills
  // in the registries (unknown uids are dropped; an unknown equipped uid
  // leaves the slot empty). Throws RecordError naming the key for a
  // dictionary that lacks a required key or holds one of the wrong kind.
  static std::shared_ptr<UnitObject> restore(const Value& s_dict, const GameRegistries& registries);

  // "Unit <nid>: <position>", the position as (x, y) or None.
  std::string str() const;
  Value memo_key() const { return Value::make_object("UnitObject", Value(nid)); }
  friend bool operator==(const UnitObject& a, const UnitObject& b) { return a.nid == b.nid; }

  // --- Fields, in declared order ---
  NID nid;
  std::optional<NID> prefab_nid;
  bool generic = false;
  // Kept in the registry after the level ends.
  bool persistent = true;
  std::optional<NID> ai;
  std::optional<NID> ai_group;
  std::optional<NID> roam_ai;
  std::optional<NID> faction;
  NID team = "player";
  std::optional<NID> portrait_nid;
  std::optional<NID> affinity;
  std::vector<std::pair<std::string, std::string>> notes;  // (title, text)
  NidMap<Value> _fields;                                    // the unit's own custom fields
  std::optional<NID> klass;
  std::optional<std::string> variant;
  std::optional<std::string> name;
  std::optional<std::string> desc;
  std::vector<std::string> _tags;  // the unit's own tags, each once
  std::optional<NID> party;
  int level = 1;
  int exp = 0;
  NidMap<int> stats;
  NidMap<int> growths;  // percent
  NidMap<double> growth_points;
  NidMap<int> stat_cap_modifiers;
  NidMap<int> wexp;
  std::optional<Point> position;
  std::optional<Point> starting_position;
  std::optional<Point> previous_position;
  int current_hp = 0;
  int current_mana = 0;
  int current_fatigue = 0;
  int current_guard_gauge = 0;
  std::optional<NID> traveler;  // the unit this one carries
  std::weak_ptr<UnitObject> strike_partner;
  bool lead_unit = false;
  bool built_guard = false;
  bool dead = false;
  bool is_dying = false;
  std::vector<std::shared_ptr<ItemObject>> items;
  std::shared_ptr<ItemObject> equipped_weapon;
  std::shared_ptr<ItemObject> equipped_accessory;
  bool has_rescued = false;
  bool has_taken = false;
  bool has_given = false;
  bool has_dropped = false;
  bool has_run_ai = false;
  // The move the movement screens prepared for the unit; never saved. The
  // action log owns the move (which holds the unit), so the unit only
  // points at it: an owning pointer here would keep both alive for good.
  std::weak_ptr<Action> current_move;

 private:
  // Every call that reaches the skill entries, a test included, starts a new
  // game-state epoch, so no memoised skill question answers from before it;
  // a changed list also drops the visible-skill memo.
  void skills_changed(bool list_unchanged = false);

  int movement_left_ = 0;
  bool finished_ = false;
  bool has_attacked_ = false;
  bool has_traded_ = false;
  bool has_moved_ = false;
  std::vector<UnitSkill> skills_;
  mutable std::vector<std::shared_ptr<SkillObject>> visible_skills_cache_;
  std::unique_ptr<UnitSprite> sprite_;
  std::unique_ptr<UnitSound> sound_;
};

}  // namespace qv

template <>
struct std::hash<qv::UnitObject> {
  std::size_t operator()(const qv::UnitObject& unit) const noexcept { return std::hash<std::string>{}(unit.nid); }
};
