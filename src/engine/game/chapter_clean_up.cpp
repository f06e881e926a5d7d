// The chapter clean-up: what closes a won level (the full clean-up) or
// restarts the turn count mid-chapter (the partial one, an event command's).

#include <memory>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/skill_actions.h"
#include "engine/actions/unit_vital_actions.h"
#include "engine/board/target_system.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/chapter_drop.h"
#include "engine/game/cross_save_checkpoint.h"
#include "engine/game/game_state.h"
#include "engine/game/model_seams.h"
#include "engine/objects/level_object.h"
#include "engine/objects/unit_sprite.h"
#include "engine/rules/item_funcs.h"
#include "engine/rules/support_points.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// The slot is shared through the model seams; an empty function in it means the plain drop is
// used.
ChapterDrop& installed_drop() { return model_seams().chapter_drop; }

// The skill is matched by the carried unit's nid as its source and by the TRAVELER source type,
// not by its name alone.
void remove_rescue_skill(GameState& game, UnitObject& carrier, const UnitObject& carried) {
  RemoveSkill(game.shared_unit(carrier), NID("Rescue"), -1, Value(carried.nid), SourceType::TRAVELER).apply(game);
}

void plain_drop(GameState& game, UnitObject& carrier, UnitObject& carried, Point pos) {
  game.arrive(carried, pos);
  carried.sprite().change_state("normal");
  carrier.traveler.reset();
  remove_rescue_skill(game, carrier, carried);
}

// Whether the unit of that nid is still registered.
bool registered(const GameState& game, const std::optional<NID>& nid) { return nid && game.get_unit(*nid); }

// Parts a carrier from its unit. The full clean-up only undoes the link, as no unit keeps a
// position there; the partial one must find a tile to put the unit on. The caller makes sure that
// traveler is set, since it is dereferenced at once.
void separate_traveler(GameState& game, UnitObject& carrier, bool full) {
  const std::shared_ptr<UnitObject> carried = game.get_unit(*carrier.traveler);
  if (!carried) {
    QV_ERROR("{} carries {}, which is not registered; it carries nothing now", carrier.nid, *carrier.traveler);
    carrier.traveler.reset();
    return;
  }
  if (full) {
    remove_rescue_skill(game, carrier, *carried);
    carrier.traveler.reset();
  } else {
    // A carrier off the map, or a game without a target system, leaves pos empty and ends in the
    // same branch as a map with no open tile.
    std::optional<Point> pos;
    if (carrier.position && game.target_system) pos = game.target_system->get_nearest_open_tile(*carried, *carrier.position);
    if (pos) {
      chapter_drop(game, carrier, *carried, *pos);
    } else {
      // Returning here skips the separation hook, because the two are still together.
      QV_ERROR("No open tile near {} to drop {}; it stays carried", carrier.nid, carried->nid);
      return;
    }
  }
  skill_system::on_separate(*carried, &carrier);
}

}  // namespace

void install_chapter_drop(ChapterDrop drop) { installed_drop() = std::move(drop); }

void chapter_drop(GameState& game, UnitObject& carrier, UnitObject& carried, Point pos) {
  if (installed_drop())
    installed_drop()(game, carrier, carried, pos);
  else
    plain_drop(game, carrier, carried, pos);
}

// Runs in a fixed order: units are reset, then the end-of-chapter hooks run while all owners are
// still registered, and only then does the full clean-up prune the registries. Dead units are
// handled among those that remain.
void GameState::clean_up(bool full) {
  // A level's end: units met during it (events add some) are written now.
  cross_save_checkpoint();
  increment_end_chapter_supports();
  // Unset counts by presence: a stored 0 is a budget of 0.
  game_vars.set("_current_turnwheel_uses", game_vars.get("_max_turnwheel_uses", Value(-1)));

  // Units must leave while they still have a position; the loop below clears it, after which this
  // test would skip them.
  if (full)
    for (const auto& unit : units())
      if (unit->position) leave(*unit);

  const bool reset_mana = db().constants.is_on("reset_mana");
  for (const auto& unit : units()) {
    unit->is_dying = false;
    if (unit->traveler) separate_traveler(*this, *unit, full);
    unit->set_hp(1000);
    unit->set_guard_gauge(0);
    if (reset_mana) unit->set_mana(1000);
    if (full) unit->position.reset();
    unit->sprite().change_state("normal");
    unit->sprite().reset();
    unit->reset();
  }

  // The registries as they were when each step began: a hook may change them.
  std::vector<std::shared_ptr<ItemObject>> items;
  // The copied shared pointers also keep each item alive until its hook has run, even if an
  // earlier hook drops it from the registry.
  for (const auto& [uid, item] : item_registry()) items.push_back(item);
  for (const auto& item : items) {
    // An item without a registered owner still gets its hook, with a null owner; skills in that
    // state are passed over.
    const std::shared_ptr<UnitObject> owner = item->owner_nid ? get_unit(*item->owner_nid) : nullptr;
    item_system::on_end_chapter(owner.get(), item.get());
  }
  // Copied only after the item hooks, so skills they added or removed are already accounted for.
  std::vector<std::shared_ptr<SkillObject>> skills;
  for (const auto& [uid, skill] : skill_registry()) skills.push_back(skill);
  for (const auto& skill : skills) {
    if (!skill->owner_nid) continue;
    if (const std::shared_ptr<UnitObject> owner = get_unit(*skill->owner_nid))
      skill_system::on_end_chapter(*owner, *skill);
    else
      QV_ERROR("Unable to find owner {} in unit_registry", *skill->owner_nid);
  }

  if (full) {
    terrain_status_registry().clear();
    region_registry().clear();
    // Units go first, because whether a skill or an owned item stays is decided by whether its
    // owner is still registered.
    for (const auto& unit : units())
      if (!unit->persistent) unit_registry().erase(unit->nid);
    // Uids are gathered first and erased afterwards, as erasing the current entry would break the
    // loop over the registry.
    std::vector<UID> gone_skills;
    for (const auto& [uid, skill] : skill_registry()) {
      // A child skill follows its parent's owner, not its own: if the parent's owner is gone, the
      // child goes too. Once the parent itself no longer exists, the skill's own owner decides.
      const std::shared_ptr<SkillObject> parent = skill->parent_skill.lock();
      const bool keep = parent ? registered(*this, parent->owner_nid) : registered(*this, skill->owner_nid);
      if (!keep) gone_skills.push_back(uid);
    }
    for (UID uid : gone_skills) skill_registry().erase(uid);
    std::vector<UID> convoy_uids;
    for (const auto& [nid, party] : parties)
      for (const auto& item : party->convoy) convoy_uids.push_back(item->uid);
    const auto in_convoy = [&](UID uid) { return std::find(convoy_uids.begin(), convoy_uids.end(), uid) != convoy_uids.end(); };
    std::vector<UID> gone_items;
    for (const auto& [uid, item] : item_registry()) {
      bool keep;
      // An owned item stays or goes with its owner; the convoys matter only for items without one.
      if (item->owner_nid) {
        keep = registered(*this, item->owner_nid);
      } else {
        // A part of a larger item is not listed in the convoy itself, so it is kept when its
        // parent is there.
        const std::shared_ptr<ItemObject> parent = item->parent_item.lock();
        keep = in_convoy(uid) || (parent && in_convoy(parent->uid));
      }
      if (!keep) gone_items.push_back(uid);
    }
    for (UID uid : gone_items) item_registry().erase(uid);
  }

  for (const auto& unit : units()) {
    if (!unit->dead) continue;
    // The change is the negated current value, so a fatigue of 7 is changed by -7.
    action::apply(std::make_shared<ChangeFatigue>(unit, -unit->get_fatigue()));
    if (unit->team != "player") continue;
    // Without permadeath the player's unit comes back and keeps its items. A missing mode counts
    // as permadeath, so the convoy rule can then apply.
    if (current_mode && !current_mode->permadeath) {
      unit->dead = false;
    } else if (db().constants.is_on("convoy_on_death")) {
      PartyObject& owner_party = get_party(unit->party);
      for (const auto& item : get_all_tradeable_items(*unit)) {
        unit->remove_item(item);
        owner_party.convoy.push_back(item);
      }
    }
  }

  // The full clean-up ends with no current level, so region and formation lookups find nothing
  // until another is set. The partial one keeps the level and restarts at turn 1.
  if (full) {
    sweep();
    current_level_.reset();
    roam_info.clear();
  } else {
    turncount = 1;
    action_log().set_first_free_action();
  }
  // Comes last for both kinds, once the level or the turn count has its final state.
  on_alter_game_state();
}

}  // namespace qv
