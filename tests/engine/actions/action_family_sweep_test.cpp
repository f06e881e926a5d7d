// The whole action family at once: the registry holds exactly the classes
// saves may name, with their parents, and every class, built in one small
// world, survives apply, save to bytes, restore, reverse, execute and
// reverse with the world as it was and replays to what it first did.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/actions/action_codec.h"
#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/ai_allegiance_actions.h"
#include "engine/actions/death_actions.h"
#include "engine/actions/engine_actions.h"
#include "engine/actions/growth_class_actions.h"
#include "engine/actions/initiative_actions.h"
#include "engine/actions/item_actions.h"
#include "engine/actions/map_actions.h"
#include "engine/actions/markers.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/object_data_actions.h"
#include "engine/actions/objective_event_actions.h"
#include "engine/actions/progress_actions.h"
#include "engine/actions/random_state_actions.h"
#include "engine/actions/record_actions.h"
#include "engine/actions/region_actions.h"
#include "engine/actions/rescue_pairup_actions.h"
#include "engine/actions/skill_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/actions/unit_vital_actions.h"
#include "engine/board/game_board.h"
#include "engine/game/game_save.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/movement/movement_fixture.h"
#include "engine/movement/movement_system.h"
#include "engine/objects/ai_group_object.h"
#include "engine/objects/level_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/rules/item_funcs.h"
#include "engine/rules/support_controller.h"
#include "engine/rules/support_pair.h"
#include "utilities/save_format.h"

namespace qv::test {
namespace {

// The classes saves may name, each with the class it derives from (empty:
// directly from Action).
const std::vector<std::pair<std::string, std::string>>& family() {
  // Each class is listed with its direct parent only. Teleport is paired with SimpleMove and not
  // with Move, and the registry test works out the longer chains itself. The order of rows is
  // free, since the names are sorted before they are compared. A new engine action needs a row
  // here, a higher count in the registry test and a case in cases().
  static const std::vector<std::pair<std::string, std::string>> classes = {
      {"Move", ""}, {"CantoMove", "Move"}, {"XCOMMove", "Move"}, {"SimpleMove", "Move"},
      {"Teleport", "SimpleMove"}, {"ForcedMovement", "SimpleMove"}, {"Swap", ""}, {"Warp", "SimpleMove"},
      {"Swoosh", "SimpleMove"}, {"FadeMove", "SimpleMove"}, {"QuickArrive", ""}, {"QuickLeave", ""},
      {"ArriveOnMap", ""}, {"WarpIn", "ArriveOnMap"}, {"SwooshIn", "ArriveOnMap"}, {"FadeIn", "ArriveOnMap"},
      {"LeaveMap", ""}, {"WarpOut", "LeaveMap"}, {"SwooshOut", "LeaveMap"}, {"FadeOut", "LeaveMap"},
      {"RegisterUnit", ""}, {"IncrementTurn", ""}, {"MarkPhase", ""}, {"LockTurnwheel", ""},
      {"MarkActionGroupStart", ""}, {"MarkActionGroupEnd", ""}, {"ChangePhaseMusic", ""}, {"Message", ""},
      {"SetGameVar", ""}, {"SetLevelVar", ""}, {"SetMovementLeft", ""}, {"Wait", ""}, {"UpdateFogOfWar", ""},
      {"ResetUnitVars", ""}, {"SetPosition", ""}, {"SetPreviousPosition", ""}, {"SetPersistent", ""},
      {"Reset", ""}, {"ResetAll", ""}, {"HasAttacked", "Reset"}, {"HasTraded", "Reset"},
      {"HasNotAttacked", "Reset"}, {"HasNotTraded", "Reset"}, {"Rescue", ""}, {"Drop", ""}, {"Give", ""},
      {"Take", ""}, {"PairUp", ""}, {"SwitchPaired", ""}, {"Separate", ""}, {"RemovePartner", ""},
      {"IncGauge", ""}, {"SetGauge", ""}, {"BuiltGuard", ""}, {"Transfer", ""}, {"PutItemInConvoy", ""},
      {"TakeItemFromConvoy", ""}, {"RemoveItemFromConvoy", ""}, {"MoveItem", ""}, {"TradeItemWithConvoy", ""},
      {"GiveItem", ""}, {"DropItem", ""}, {"MakeItemDroppable", ""}, {"SetDroppable", ""}, {"StoreItem", ""},
      {"RemoveItem", "StoreItem"}, {"EquipItem", ""}, {"UnequipItem", ""}, {"BringToTopItem", ""},
      {"TradeItem", ""}, {"RepairItem", ""}, {"ChangeItemName", ""}, {"ChangeItemDesc", ""},
      {"AddItemToMultiItem", ""}, {"RemoveItemFromMultiItem", ""}, {"AddItemComponent", ""},
      {"ModifyItemComponent", ""}, {"RemoveItemComponent", ""}, {"AddSkillComponent", ""},
      {"ModifySkillComponent", ""}, {"RemoveSkillComponent", ""}, {"SetObjData", ""}, {"SetItemOwner", ""},
      {"SetSkillOwner", ""}, {"GainMoney", ""}, {"GiveBexp", ""}, {"GainExp", ""}, {"SetExp", "GainExp"},
      {"IncLevel", ""}, {"SetLevel", ""}, {"AutoLevel", ""}, {"GrowthPointChange", ""}, {"ApplyStatChanges", ""},
      {"ApplyGrowthChanges", ""}, {"ChangeStatCapModifiers", ""}, {"Promote", ""}, {"ClassChange", ""},
      {"GainWexp", ""}, {"AddWexp", ""}, {"SetWexp", ""}, {"ChangeHP", ""}, {"SetName", ""}, {"SetVariant", ""},
      {"SetNid", ""}, {"SetHP", ""}, {"ChangeMana", ""}, {"SetMana", ""}, {"ChangeFatigue", ""},
      {"ChangeField", ""}, {"SetUnitNote", ""}, {"RemoveUnitNote", ""}, {"Die", ""}, {"Resurrect", ""},
      {"UpdateRecords", ""}, {"ReverseRecords", ""}, {"IncrementSupportPoints", ""}, {"UnlockSupportRank", ""},
      {"DisableSupportRank", ""}, {"LockAllSupportRanks", ""}, {"ChangeAI", ""}, {"ChangeRoamAI", ""},
      {"ChangeAIGroup", ""}, {"AIGroupPing", ""}, {"ChangeParty", ""}, {"ChangeFaction", ""}, {"ChangeTeam", ""},
      {"ChangePortrait", ""}, {"ChangeUnitDesc", ""}, {"ChangeAffinity", ""}, {"AddTag", ""}, {"RemoveTag", ""},
      {"AddTalk", ""}, {"RemoveTalk", ""}, {"HideTalk", ""}, {"UnhideTalk", ""}, {"AddLore", ""},
      {"RemoveLore", ""}, {"LogDialog", ""}, {"SetGameBoardBounds", ""}, {"AddRegion", ""},
      {"ChangeRegionCondition", ""}, {"DecrementTimeRegion", ""}, {"RemoveRegion", ""}, {"AddFogRegion", ""},
      {"RemoveFogRegion", ""}, {"AddVisionRegion", ""}, {"RemoveVisionRegion", ""}, {"ShowLayer", ""},
      {"HideLayer", ""}, {"ChangeBGTileMap", ""}, {"AddWeather", ""}, {"RemoveWeather", ""}, {"AddMapAnim", ""},
      {"RemoveMapAnim", ""}, {"AddAnimToUnit", ""}, {"RemoveAnimFromUnit", ""}, {"ChangeObjective", ""},
      {"OnlyOnceEvent", ""}, {"RecordRandomState", ""}, {"RecordOtherRandomState", ""}, {"TriggerCharge", ""},
      {"IncInitiativeTurn", ""}, {"InsertInitiative", ""}, {"RemoveInitiative", ""}, {"MoveInInitiative", ""},
      {"AddSkill", ""}, {"RemoveSkill", ""}, {"ChangeTeamPalette", ""},
  };
  return classes;
}

// What a reverse leaves deliberately different from before the apply.
enum Ignore : unsigned {
  // The values are single bits, so a case joins them with | and digest() tests them one by one
  // with &. Wait, for example, passes kLeadFlags | kSeenTiles, which is 4 + 32 = 36, and loses the
  // lead flags and the seen tiles from its comparison but nothing else.
  kNothing = 0,
  // Sorting is applied to the lists of the whole state and not just to the one the action touched.
  // Set it where a reverse really does append, because a case that carries it no longer compares
  // order.
  kListOrder = 1,          // the element comes back at the end of its list
  kTurnLeftovers = 2,      // the AI-has-run flag and the strike partner
  kLeadFlags = 4,          // the carrier's and carried unit's lead flags
  kTileAnimations = 8,     // how many equal animations a tile had
  kComponentInit = 16,     // what an added component's init left in the data
  kSeenTiles = 32,         // the tiles the player has seen: sight is never taken back
  // Handled in two places: without_leftovers() takes the unheld entries out of the state tree, and
  // digest() drops the leaves under the terrain status registry.
  kRegistryLeftovers = 64, // skills and regions an undone action made stay registered, unheld
  kEquipChoice = 128,      // which weapon auto-equip chose when the items came back
  kSwitchFlags = 256,      // the moved flag a pair switch sets and its undo does not clear
  kResurrectMark = 512,    // the "_resurrect" mark an undone death leaves
};
// Classes whose apply changes nothing the digest sees: markers read by the
// log, random-state records (the draw itself was the change), a dialog line.
const std::set<std::string>& without_visible_change() {
  // Being named here excuses a class from the "changed nothing" failure and from nothing more. Its
  // save, restore, both reverses and the replay are still compared in round_trip().
  static const std::set<std::string> names = {
      "MarkPhase", "LockTurnwheel", "MarkActionGroupStart", "MarkActionGroupEnd", "Message",
      "RecordRandomState", "RecordOtherRandomState",
      // The model layer's dialog backlog keeps no lines; no unit of the demo
      // has mana and no skill of it charges. Their own tests show them.
      "LogDialog", "ChangeMana", "SetMana", "TriggerCharge",
  };
  return names;
}

using Builder = std::function<std::shared_ptr<Action>()>;
// One row of the sweep. The builder may first change the world to give its action something to do,
// then returns the action unapplied. round_trip() takes the "before" digest after the builder has
// run, so that preparation belongs to the state a reverse must return to.
struct SweepCase {
  // Must equal the class name of the action the builder returns; round_trip() stops with a failure
  // when they differ.
  std::string name;
  Builder build;
  unsigned ignore = kNothing;
};

// The whole state as one flat table of (path, value) leaves.
using Digest = std::map<std::string, std::string>;

// Walks the value depth first and writes one entry per leaf, joining keys and indexes into a path.
// A units list of two gives "/units#" = "2", then leaves such as "/units/0/name". The result is a
// sorted map, so the order of dict keys does not count, while the order of list items does. An
// empty dict writes no leaf and so looks the same as a missing one.
void flatten(const Value& value, const std::string& path, Digest& out) {
  if (value.is_record()) {
    // The record's type becomes part of the path, so a payload that keeps its contents but changes
    // type lands on other paths and shows as a difference.
    flatten(*value.as_record().payload, path + "/" + value.as_record().type, out);
  } else if (value.is_dict()) {
    for (const auto& [key, item] : value.as_dict().entries) flatten(item, path + "/" + action_codec::printable(key), out);
  } else if (value.is_list() || value.is_tuple()) {
    const auto& items = value.items();
    // The size gets a leaf of its own, which lets an empty list differ from an absent one and
    // makes a longer or shorter list visible by its count.
    out[path + "#"] = std::to_string(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) flatten(items[i], path + "/" + std::to_string(i), out);
  } else {
    out[path] = action_codec::printable(value);
  }
}

// Lists of the state in a fixed order, for the classes whose reverse puts
// an element back at the end of its list.
Value sorted_lists(const Value& value) {
  // Dicts are rebuilt with the same keys and lists are sorted. Tuples come back unchanged, because
  // their positions carry meaning: a point (2, 10) must not turn into (10, 2).
  if (value.is_dict()) {
    Value dict = Value::dict();
    for (const auto& [key, item] : value.as_dict().entries) dict.set_item(key, sorted_lists(item));
    return dict;
  }
  if (value.is_list()) {
    std::vector<Value> items;
    // Inner lists are sorted before the outer one. The outer sort compares printed text, so two
    // equal items whose inner lists were in different orders would otherwise print differently and
    // could end up in different places.
    for (const Value& item : value.items()) items.push_back(sorted_lists(item));
    // The sort key is the printed form, which gives values of mixed types one common order. After
    // it an index in a path means a rank by text and no longer the place in the original list.
    std::sort(items.begin(), items.end(), [](const Value& a, const Value& b) {
      return action_codec::printable(a) < action_codec::printable(b);
    });
    return Value::list(std::move(items));
  }
  return value;
}

// An unset position becomes the empty value and not a tuple, so a unit that is nowhere differs
// from one at (0, 0).
Value point_or_none(const std::optional<Point>& pos) {
  return pos ? Value::tuple({Value(pos->x), Value(pos->y)}) : Value();
}

// The state with each tile animation list holding one of each equal
// animation.
Value without_repeated_tile_animations(const Value& value) {
  // The search goes down through dicts alone. A value of another kind is returned as it is, so an
  // animation list nested inside some other list would keep its repeats.
  if (!value.is_dict()) return value;
  Value dict = Value::dict();
  for (const auto& [key, item] : value.as_dict().entries) {
    if (item.is_list() && key.is_string() && (key.str() == "animations" || key.str() == "high_animations")) {
      std::vector<Value> unique;
      // Equal means equal when printed. The first of each kind stays in its place and later ones
      // are skipped, so [Torch, Torch] and [Torch] both become [Torch].
      std::set<std::string> seen;
      for (const Value& anim : item.items())
        if (seen.insert(action_codec::printable(anim)).second) unique.push_back(anim);
      dict.set_item(key, Value::list(std::move(unique)));
    } else {
      dict.set_item(key, without_repeated_tile_animations(item));
    }
  }
  return dict;
}

// Holds the demo project for the length of a test and rebuilds the world in it as often as needed.
// cases() supplies the actions, build_world() a fresh state for each, digest() a comparable
// picture of that state, and round_trip() puts the three together. The lookup helpers such as u()
// and item() read whatever world is current when they are called.
class ActionFamilySweepTest : public MovementTest {
 protected:
  void SetUp() override {
    MovementTest::SetUp();
    // Replaced by an empty registry before the engine's classes go in, so that its names are
    // exactly what register_engine_actions() added. The registry test compares the full list and
    // would fail on a class left over from elsewhere.
    g.action_registry() = ActionRegistry();
    register_engine_actions(g.action_registry());
    // round_trip() hands these types to both the writer and the reader of the save bytes, so they
    // have to be registered before a case runs.
    register_game_save_types(g.save_types());
    resource_seams().image_loader = &load_slot_image;
    resources().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
  }

  // Chapter 1 with a few additions every class finds something in: a
  // convoy item, a talk pair, a lore entry, a timed status region, weather
  // and animations, a unit animation.
  void build_world() {
    // The new game comes first, then the level, because the lines below add to the level and
    // change its units. Running this again replaces the world of the previous case, so pointers
    // taken from that world must not be carried over.
    g.build_new();
    g.start_level("1");
    // The digest includes the length of the action log. With recording on, an entry written by the
    // action under test would still be there after its reverse and would count as a difference.
    g.action_log().stop_recording();
    auto group = std::make_shared<AIGroupObject>();
    // AIGroupPing needs a group to ping. first_ai_group() returns this same text, so the two must
    // change together.
    group->nid = "Sweep Group";
    g.level()->ai_groups.push_back(group);
    // Drops a tracker left by the previous case. The initiative cases make their own with
    // start_initiative(), and the others run without one.
    g.initiative.reset();
    // Leftovers of a turn that a reset clears and its undo does not bring back.
    for (const char* nid : {"Alden", "301"}) u(nid)->has_run_ai = true;
    // Under fog every change of sight and vision shows on the tiles.
    action::execute(std::make_shared<SetLevelVar>(game(), "_fog_of_war", Value(true)));
  }

  // A unit that has moved and attacked, with movement spent.
  void tire(const std::string& nid) {
    auto unit = u(nid);
    unit->set_has_moved(true);
    unit->set_has_attacked(true);
    // Movement is set as well as the two flags, so an undone reset has to bring back the exact
    // number 1 and not merely a "has acted" state.
    unit->set_movement_left(1);
  }

  // The initiative order of the units on the map.
  void start_initiative() {
    // Starts a new order from the units that have a position at this moment. Unit 306, which the
    // arrival cases bring in from off the map, is therefore left out and remains free for
    // InsertInitiative to add.
    g.initiative = std::make_unique<InitiativeTracker>();
    std::vector<std::shared_ptr<UnitObject>> placed;
    for (const auto& unit : g.get_all_units())
      if (unit->position) placed.push_back(unit);
    g.initiative->start(placed);
  }

  // A new registered item that no unit holds, as shops and events give.
  std::shared_ptr<ItemObject> fresh_item(const std::string& nid) {
    // Made with no owner, so that giving it to a unit is a real change of hands.
    std::shared_ptr<ItemObject> made = create_item(nullptr, nid);
    EXPECT_NE(made, nullptr) << nid;
    // Registration happens while the case is being built, so the item is already in the "before"
    // digest. An undone gift has to take it from the unit but may leave it registered.
    g.register_item(made);
    return made;
  }

  // A registered region of the kind and radius that the level does not hold.
  std::shared_ptr<RegionObject> loose_region(const std::string& nid, RegionType type, Point pos) {
    // Registers the region with the game without adding it to the level, which leaves the adding
    // to the action under test or to the case's own preparation.
    auto made = std::make_shared<RegionObject>(nid);
    made->region_type = type;
    made->position = pos;
    made->size = {1, 1};
    // The radius is held as text here and is the same for each region made by this helper; a case
    // varies the kind and the position.
    made->sub_nid = "2";
    g.register_region(made);
    return made;
  }

  // Runs the walk a move started to its end.
  void finish_walks() {
    // Advances the clock before each update, so the movement system sees time pass. It stops as
    // soon as no walk is left, which is at once for an action that started none. The limit of 40
    // steps, 40 x 120 = 4800 on the clock, keeps a walk that never ends from hanging the test;
    // such a walk then shows up in the digests instead.
    for (int i = 0; i < 40 && !g.movement->empty(); ++i) {
      step_clock(120);
      g.movement->update();
    }
  }

  // The first support pair of the database, made in the game.
  std::string support_pair() {
    // The pair is created while a case is built, so its existence is part of the "before" state
    // and the action is judged on the points or ranks alone. Cases that name the pair twice call
    // this twice and expect a pair from the controller both times.
    EXPECT_FALSE(db().support_pairs.empty());
    const std::string nid = db().support_pairs.begin()->nid();
    EXPECT_NE(g.supports->create_pair(nid), nullptr) << nid;
    return nid;
  }
  static NID first_ai_group() { return "Sweep Group"; }

  // Looks the unit up anew at each call. Builders rely on that: the list of cases is made once and
  // run against many worlds, so a unit captured when the list was made would belong to the wrong
  // one. A missing unit is recorded as a failure under its nid.
  std::shared_ptr<UnitObject> u(const std::string& nid) {
    auto unit = g.get_unit(nid);
    EXPECT_NE(unit, nullptr) << nid;
    return unit;
  }
  // The index counts in the unit's current item order, so a case that moves items around should
  // fetch the pointer first. Past the end, the expectation names the unit and at() then throws,
  // which ends the test rather than reading beyond the list.
  std::shared_ptr<ItemObject> item(const std::string& unit_nid, std::size_t index = 0) {
    auto unit = u(unit_nid);
    EXPECT_LT(index, unit->items.size()) << unit_nid;
    return unit->items.at(index);
  }
  // Finds the skill on the unit itself, so it has to be one the unit holds when the case is built.
  // The failure text gives both the unit and the skill.
  std::shared_ptr<SkillObject> skill(const std::string& unit_nid, const std::string& nid) {
    auto found = u(unit_nid)->get_skill(nid);
    EXPECT_NE(found, nullptr) << unit_nid << " " << nid;
    return found;
  }
  std::shared_ptr<RegionObject> region(const std::string& nid) { return g.level()->get_region(nid); }

  // Takes the saved form of the game, adds board, sprite and turn details beside it, applies the
  // tree-level exceptions of `ignore`, flattens the result and then drops the leaves that the
  // remaining flags name. Digests are comparable only when taken with the same flags, so
  // round_trip() passes c.ignore each time.
  Digest digest(unsigned ignore) {
    Value state = g.save().first;
    // Done on the tree, before flattening. Removing an entry from a list shifts the indexes of
    // those after it and changes the size leaf, which could not be repaired once they are part of
    // paths.
    if (ignore & kRegistryLeftovers) state = without_leftovers(state);
    Value board = Value::dict();
    if (g.board) {
      // Tiles are stored row by row, so the index in a path is y * width + x. On a board 10 wide,
      // "/board/tiles/12/0" is the vision of tile (2, 1) and "/board/tiles/12/1" the cost for
      // Infantry to enter it. Under kListOrder the tiles are sorted too and the index no longer
      // tells the place.
      std::vector<Value> tiles;
      for (int y = 0; y < g.board->height(); ++y)
        for (int x = 0; x < g.board->width(); ++x)
          tiles.push_back(Value::tuple({Value(g.board->in_vision({x, y})),
                                        Value(g.board->get_movement_grid("Infantry").get({x, y}).cost)}));
      board.set_item("tiles", Value::list(std::move(tiles)));
      std::vector<Value> fog;
      for (const NID& nid : g.board->fog_region_set()) fog.push_back(Value(nid));
      board.set_item("fog_regions", Value::list(std::move(fog)));
      // The copy puts the vantage points in order of nid, whatever order the board hands them out
      // in.
      const std::map<NID, Point> vantage(g.board->fow_vantage_point().begin(), g.board->fow_vantage_point().end());
      Value points = Value::dict();
      for (const auto& [nid, pos] : vantage) points.set_item(Value(nid), Value::tuple({Value(pos.x), Value(pos.y)}));
      board.set_item("vantage_points", points);
    }
    state.set_item("board", board);
    Value sprites = Value::dict();
    Value turn = Value::dict();
    // Both tables are keyed by nid and not by position in the registry, so a unit that is
    // registered again at the end keeps its paths here.
    for (const auto& unit : g.units()) {
      std::vector<Value> anims;
      for (const UnitSpriteAnimation& a : unit->sprite().animations())
        anims.push_back(Value::tuple({Value(a.nid), Value(a.speed_adj), Value(static_cast<int>(a.tint))}));
      sprites.set_item(Value(unit->nid), Value::list(std::move(anims)));
      // The partner is held weakly. One that no longer exists locks to null and reads the same as
      // having no partner; a living one is written by nid, since a pointer would say nothing in a
      // report.
      const auto partner = unit->strike_partner.lock();
      turn.set_item(Value(unit->nid), Value::dict({{"lead_unit", Value(unit->lead_unit)},
                                                   {"has_run_ai", Value(unit->has_run_ai)},
                                                   {"previous_position", point_or_none(unit->previous_position)},
                                                   {"strike_partner", partner ? Value(partner->nid) : Value()}}));
    }
    state.set_item("sprites", sprites);
    state.set_item("turn", turn);
    // The log's contents are dropped further down, but its length stays, so an action that writes
    // log entries as a side effect is still noticed.
    state.set_item("log_length", Value(static_cast<int>(g.action_log().actions.size())));
    // Both rewrites need the lists whole. Once flattened, a position is part of the path and equal
    // items can no longer be put in a common order.
    if (ignore & kListOrder) state = sorted_lists(state);
    if (ignore & kTileAnimations) state = without_repeated_tile_animations(state);
    Digest flat;
    flatten(state, "", flat);
    // The remaining flags are applied to finished paths. `has` looks for its text anywhere in the
    // path, and the leading slash ties it to the start of a key: "/data" matches
    // "/items/3/data/uses" and would also match a longer key that begins with data.
    std::erase_if(flat, [&](const auto& leaf) {
      const std::string& path = leaf.first;
      const auto has = [&](const char* part) { return path.find(part) != std::string::npos; };
      // Left out for all cases, whatever flags they pass: the playing time, the contents of the
      // log and the state of the random generator.
      if (has("/playtime") || has("/action_log") || has("/current_random_state")) return true;
      if ((ignore & kTurnLeftovers) && (has("/has_run_ai") || has("/strike_partner"))) return true;
      if ((ignore & kLeadFlags) && has("/lead_unit")) return true;
      if ((ignore & kComponentInit) && has("/data")) return true;
      // Compared as a whole path, unlike its neighbours, so nothing nested elsewhere under a
      // similar key is lost with it.
      if ((ignore & kSeenTiles) && path == "/fog_state") return true;
      if ((ignore & kEquipChoice) && has("/equipped_")) return true;
      if ((ignore & kRegistryLeftovers) && has("/terrain_status_registry/")) return true;
      if ((ignore & kSwitchFlags) && has("/action_state")) return true;
      // Both parts must be present. The mark is ignored among the level variables alone, and other
      // level variables stay in the comparison.
      if ((ignore & kResurrectMark) && has("/level_vars/") && has("/_resurrect")) return true;
      return false;
    });
    return flat;
  }

  // The state without the registered skills no unit holds and the
  // registered regions the level does not hold: what an undone gain or
  // addition leaves in the registries, so that its logged form still finds
  // them by uid or nid when a save is taken after the rewind.
  Value without_leftovers(const Value& state) {
    Value out = state;
    // The level's own regions decide what counts as held. A region known just to the registry is
    // missing from this set and is filtered out.
    std::set<std::string> on_level;
    for (const auto& held : g.level()->regions) on_level.insert(held->nid);
    // Replaces the named list by its entries that pass the test, keeping their order. A key that
    // is missing or does not hold a list is left as it is.
    const auto keep_only = [&](const char* key, const std::function<bool(const Value&)>& keep) {
      Value* list = out.find(key);
      if (!list || !list->is_list()) return;
      std::vector<Value> kept;
      for (const Value& entry : list->items())
        if (keep(entry)) kept.push_back(entry);
      *list = Value::list(std::move(kept));
    };
    // Uids are compared by their printed form, made the same way on both sides, so the lookup does
    // not depend on how the value stores the number. Units off the map count as holders too, since
    // the loop runs over all registered units.
    std::set<std::string> held;
    for (const auto& unit : g.units())
      for (const auto& skill : unit->all_skills()) held.insert(Value(skill->uid).repr());
    // An entry without a uid cannot be matched to a holder and is dropped, and the regions below
    // are treated alike when they have no nid.
    keep_only("skills", [&](const Value& skill) {
      const Value* uid = skill.find("uid");
      return uid && held.contains(uid->repr());
    });
    keep_only("regions", [&](const Value& region) {
      const Value* nid = region.find("nid");
      return nid && on_level.contains(nid->str());
    });
    return out;
  }

  // The leaves that differ, as "path: before -> after" lines.
  static std::string differences(const Digest& before, const Digest& after) {
    std::string out;
    // The union of both sides' paths, so a leaf that vanished and one that appeared are both
    // reported. The set orders paths as text, which puts "/units/10" before "/units/2".
    std::set<std::string> paths;
    for (const auto& [path, leaf] : before) paths.insert(path);
    for (const auto& [path, leaf] : after) paths.insert(path);
    int shown = 0;
    for (const std::string& path : paths) {
      const auto a = before.find(path);
      const auto b = after.find(path);
      const std::string av = a == before.end() ? "<absent>" : a->second;
      const std::string bv = b == after.end() ? "<absent>" : b->second;
      if (av == bv) continue;
      // Twelve differences are printed in full and the thirteenth ends the report with dots. One
      // forgotten field can shift a whole list, and without the cap that would bury the first and
      // most useful lines.
      if (++shown > 12) return out + "  ...\n";
      out += "  " + path + ": " + av + " -> " + bv + "\n";
    }
    return out;
  }

  std::vector<SweepCase> cases();
  std::string round_trip(const SweepCase& c);
};

// The builders capture the fixture by reference and look up their units when they are run, so they
// must be used while the fixture lives and after a build_world(). Making the list applies nothing.
std::vector<SweepCase> ActionFamilySweepTest::cases() {
  using std::make_shared;
  // Static, as is `walk` below, because the builders outlive this function: a local captured by
  // reference would be gone by the time they run. Each call makes a new region, so no case sees
  // one that an earlier world has changed.
  static const auto time_region = []() {
    auto r = std::make_shared<RegionObject>("Sweep Spring");
    r->region_type = RegionType::STATUS;
    // Counted from its corner, the 2 by 2 area spans x 2 to 3 and y 11 to 12. Alden starts at (2,
    // 12), the last point of `walk`, and so stands inside it when it is added.
    r->position = Point{2, 11};
    r->size = {2, 2};
    r->sub_nid = "Focus";
    // More than one turn, so a single countdown still leaves time on the region.
    r->time_left = 2;
    return r;
  };
  // Alden's walk one tile west and one north, goal first.
  static const std::vector<Point> walk = {{1, 11}, {1, 12}, {2, 12}};
  // Each row gives the class name, the builder and what to ignore. A class that undoes or removes
  // something first has its counterpart applied in the builder; without that it would find nothing
  // to do and fail as having changed nothing. The flags are kept as narrow as the class allows,
  // since each one hides part of the state.
  return {
      {"Move", [&] { return make_shared<Move>(u("Alden"), Point{1, 11}, walk); }},
      {"CantoMove", [&] { return make_shared<CantoMove>(u("Alden"), Point{1, 11}, walk); }},
      {"XCOMMove", [&] { return make_shared<XCOMMove>(u("Alden"), Point{1, 11}, walk); }},
      {"SimpleMove", [&] { return make_shared<SimpleMove>(u("Alden"), Point{2, 10}); }, kSeenTiles},
      {"Teleport", [&] { return make_shared<Teleport>(u("Alden"), Point{2, 10}); }, kSeenTiles},
      {"ForcedMovement", [&] { return make_shared<ForcedMovement>(u("Alden"), Point{2, 10}); }, kSeenTiles},
      {"Swap", [&] { return make_shared<Swap>(u("Alden"), u("Brisa")); }, kSeenTiles},
      {"Warp", [&] { return make_shared<Warp>(u("Alden"), Point{2, 10}); }, kSeenTiles},
      {"Swoosh", [&] { return make_shared<Swoosh>(u("Alden"), Point{2, 10}); }, kSeenTiles},
      {"FadeMove", [&] { return make_shared<FadeMove>(u("Alden"), Point{2, 10}); }, kSeenTiles},
      {"QuickArrive", [&] { return make_shared<QuickArrive>(u("306"), Point{2, 10}); }},
      {"QuickLeave", [&] { return make_shared<QuickLeave>(u("Alden")); }},
      {"ArriveOnMap", [&] { return make_shared<ArriveOnMap>(u("306"), Point{2, 10}); }},
      {"WarpIn", [&] { return make_shared<WarpIn>(u("306"), Point{2, 10}); }},
      {"SwooshIn", [&] { return make_shared<SwooshIn>(u("306"), Point{2, 10}); }},
      {"FadeIn", [&] { return make_shared<FadeIn>(u("306"), Point{2, 10}); }},
      {"LeaveMap", [&] { return make_shared<LeaveMap>(u("Alden")); }},
      {"WarpOut", [&] { return make_shared<WarpOut>(u("Alden")); }},
      {"SwooshOut", [&] { return make_shared<SwooshOut>(u("Alden")); }},
      {"FadeOut", [&] { return make_shared<FadeOut>(u("Alden")); }},
      {"RegisterUnit", [&] { return make_shared<RegisterUnit>(std::make_shared<UnitObject>("Newcomer")); }},
      {"IncrementTurn", [&] { return make_shared<IncrementTurn>(); }},
      {"MarkPhase", [&] { return make_shared<MarkPhase>("player"); }},
      {"LockTurnwheel", [&] { return make_shared<LockTurnwheel>(true); }},
      {"MarkActionGroupStart", [&] { return make_shared<MarkActionGroupStart>(u("Alden"), "free"); }},
      {"MarkActionGroupEnd", [&] { return make_shared<MarkActionGroupEnd>("free"); }},
      {"ChangePhaseMusic", [&] { return make_shared<ChangePhaseMusic>(game(), "player_phase", "Theme"); }},
      {"Message", [&] { return make_shared<Message>("hello"); }},
      {"SetGameVar", [&] { return make_shared<SetGameVar>(game(), "sweep", Value(3)); }},
      {"SetLevelVar", [&] { return make_shared<SetLevelVar>(game(), "_fog_of_war_radius", Value(1)); }, kSeenTiles},
      {"SetMovementLeft", [&] { return make_shared<SetMovementLeft>(u("Alden"), 1); }},
      {"Wait", [&] {
         // Corvin waits while carrying Dara, so the wait has the lead flags of a carrier and a
         // carried unit to deal with. kLeadFlags then leaves those out of the comparison.
         action::apply(make_shared<Rescue>(u("Corvin"), u("Dara")));
         return make_shared<Wait>(game(), u("Corvin"));
       }, kLeadFlags | kSeenTiles},
      {"UpdateFogOfWar", [&] {
         // Set down without a change of sight, so the update has one to make.
         action::apply(make_shared<QuickArrive>(u("306"), Point{2, 10}));
         return make_shared<UpdateFogOfWar>(u("306"));
       }, kSeenTiles},
      {"ResetUnitVars", [&] {
         // The odd value is in place before the first digest, so if the reset changes it, the undo
         // has to bring back 99 itself and not some ordinary hit point count.
         u("Alden")->current_hp = 99;
         return make_shared<ResetUnitVars>(u("Alden"));
       }},
      {"SetPosition", [&] { return make_shared<SetPosition>(u("Alden"), Point{2, 10}); }},
      {"SetPreviousPosition", [&] {
         // Differs from where Alden stands, so the change is visible in the turn table of the
         // digest, and the undo must restore (0, 0).
         u("Alden")->previous_position = Point{0, 0};
         return make_shared<SetPreviousPosition>(u("Alden"));
       }},
      {"SetPersistent", [&] { return make_shared<SetPersistent>(u("301")); }},
      {"Reset", [&] {
         tire("Alden");
         return make_shared<Reset>(u("Alden"));
       }, kTurnLeftovers},
      {"ResetAll", [&] {
         // Two units are tired, so the case shows that the action reaches more than one member of
         // the list it is given.
         tire("Alden");
         tire("Brisa");
         return make_shared<ResetAll>(g.get_player_units());
       }, kTurnLeftovers},
      {"HasAttacked", [&] { return make_shared<HasAttacked>(u("Alden")); }},
      {"HasTraded", [&] { return make_shared<HasTraded>(u("Alden")); }},
      {"HasNotAttacked", [&] {
         // This class and HasNotTraded clear a flag, so the flag has to be set beforehand. On a
         // fresh unit the digests before and after would be equal.
         tire("Alden");
         return make_shared<HasNotAttacked>(u("Alden"));
       }},
      {"HasNotTraded", [&] {
         u("Alden")->set_has_traded(true);
         return make_shared<HasNotTraded>(u("Alden"));
       }},
      {"Rescue", [&] { return make_shared<Rescue>(u("Corvin"), u("Dara")); }, kRegistryLeftovers},
      {"Drop", [&] {
         // Drop, Give and Take all start from Corvin already carrying Dara. The rescue is part of
         // the "before" state, and their undo must lead back to it and not to two units standing
         // apart.
         action::apply(make_shared<Rescue>(u("Corvin"), u("Dara")));
         return make_shared<Drop>(game(), u("Corvin"), u("Dara"), Point{2, 10});
       }},
      {"Give", [&] {
         action::apply(make_shared<Rescue>(u("Corvin"), u("Dara")));
         return make_shared<Give>(u("Corvin"), u("Alden"));
       }, kRegistryLeftovers},
      {"Take", [&] {
         action::apply(make_shared<Rescue>(u("Corvin"), u("Dara")));
         return make_shared<Take>(u("Alden"), u("Corvin"));
       }, kRegistryLeftovers},
      // A replayed pair-up or separation leaves the lead flags as they are.
      {"PairUp", [&] { return make_shared<PairUp>(u("Dara"), u("Corvin")); }, kLeadFlags},
      {"SwitchPaired", [&] {
         // PairUp takes the joining unit first and the one it joins second, so Corvin leads here.
         // The pair actions that follow a pairing name Corvin first.
         action::apply(make_shared<PairUp>(u("Dara"), u("Corvin")));
         return make_shared<SwitchPaired>(u("Corvin"), u("Dara"));
       }, kSwitchFlags},
      {"Separate", [&] {
         action::apply(make_shared<PairUp>(u("Dara"), u("Corvin")));
         return make_shared<Separate>(game(), u("Corvin"), u("Dara"), Point{2, 10});
       }, kSeenTiles | kLeadFlags},
      {"RemovePartner", [&] {
         action::apply(make_shared<PairUp>(u("Dara"), u("Corvin")));
         return make_shared<RemovePartner>(u("Corvin"));
       }},
      {"IncGauge", [&] { return make_shared<IncGauge>(u("Alden"), 2); }},
      {"SetGauge", [&] { return make_shared<SetGauge>(u("Alden"), 5); }},
      {"BuiltGuard", [&] { return make_shared<BuiltGuard>(u("Alden")); }},
      {"Transfer", [&] {
         action::apply(make_shared<PairUp>(u("Dara"), u("Corvin")));
         return make_shared<Transfer>(u("Corvin"), u("Alden"));
       }},
      {"PutItemInConvoy", [&] { return make_shared<PutItemInConvoy>(item("Alden", 1)); }},
      {"TakeItemFromConvoy", [&] {
         // The pointer is taken before the item is stored. Storing removes it from Alden's list,
         // after which index 1 would name another item or none.
         auto held = item("Alden", 1);
         action::apply(make_shared<StoreItem>(u("Alden"), held));
         return make_shared<TakeItemFromConvoy>(u("Brisa"), held);
       }, kListOrder},
      {"RemoveItemFromConvoy", [&] {
         auto held = item("Alden", 1);
         action::apply(make_shared<StoreItem>(u("Alden"), held));
         return make_shared<RemoveItemFromConvoy>(held);
       }, kListOrder},
      {"MoveItem", [&] { return make_shared<MoveItem>(u("Alden"), u("Brisa"), item("Alden", 1)); }, kListOrder},
      {"TradeItemWithConvoy", [&] {
         // Kept for the same reason as in the convoy cases above: the stored item can no longer be
         // reached through Alden once it is in the convoy.
         auto stored = item("Alden", 1);
         action::apply(make_shared<StoreItem>(u("Alden"), stored));
         return make_shared<TradeItemWithConvoy>(u("Brisa"), stored, item("Brisa", 0));
       }, kListOrder | kEquipChoice},
      {"GiveItem", [&] { return make_shared<GiveItem>(u("Alden"), fresh_item("Iron Lance")); }},
      {"DropItem", [&] { return make_shared<DropItem>(u("301"), fresh_item("Javelin")); }},
      {"MakeItemDroppable", [&] { return make_shared<MakeItemDroppable>(u("302"), item("302", 1)); }},
      {"SetDroppable", [&] { return make_shared<SetDroppable>(item("302", 0), true); }},
      {"StoreItem", [&] { return make_shared<StoreItem>(u("Alden"), item("Alden", 1)); }},
      {"RemoveItem", [&] { return make_shared<RemoveItem>(u("Alden"), item("Alden", 1)); }},
      {"EquipItem", [&] { return make_shared<EquipItem>(u("Brisa"), item("Brisa", 1)); }},
      {"UnequipItem", [&] { return make_shared<UnequipItem>(u("Alden"), item("Alden", 0)); }},
      {"BringToTopItem", [&] { return make_shared<BringToTopItem>(u("Alden"), item("Alden", 1)); }},
      {"TradeItem", [&] {
         return make_shared<TradeItem>(u("Alden"), u("Brisa"), item("Alden", 1), item("Brisa", 0));
       }, kEquipChoice},
      {"RepairItem", [&] {
         // Lowered first, so that the repair has something to restore. The undo must return to 3
         // uses and not to the full count.
         item("Alden", 0)->data.set_item(Value("uses"), Value(3));
         return make_shared<RepairItem>(item("Alden", 0));
       }},
      {"ChangeItemName", [&] { return make_shared<ChangeItemName>(item("Alden", 0), "Old Sword"); }},
      {"ChangeItemDesc", [&] { return make_shared<ChangeItemDesc>(item("Alden", 0), "Notched."); }},
      {"AddItemToMultiItem", [&] {
         return make_shared<AddItemToMultiItem>(NID("Alden"), item("Alden", 0), fresh_item("Iron Lance"));
       }},
      {"RemoveItemFromMultiItem", [&] {
         // One item used by both actions. Calling fresh_item() twice would make two separate
         // lances, and the removal would look for one that was never added.
         auto sub = fresh_item("Iron Lance");
         action::apply(make_shared<AddItemToMultiItem>(NID("Alden"), item("Alden", 0), sub));
         return make_shared<RemoveItemFromMultiItem>(NID("Alden"), item("Alden", 0), sub);
       }, kListOrder},
      {"AddItemComponent", [&] {
         // Its uses taken away first, so that adding them runs their init.
         action::apply(make_shared<RemoveItemComponent>(item("Alden", 0), "uses"));
         return make_shared<AddItemComponent>(item("Alden", 0), "uses", Value(9));
       }, kComponentInit},
      {"ModifyItemComponent", [&] {
         return make_shared<ModifyItemComponent>(item("Alden", 0), "weight", Value(9));
       }},
      {"RemoveItemComponent", [&] { return make_shared<RemoveItemComponent>(item("Alden", 0), "weight"); },
       kListOrder},
      {"AddSkillComponent", [&] {
         // Added with an empty value, which covers a component that carries none.
         return make_shared<AddSkillComponent>(skill("Alden", "Focus"), "hidden", Value());
       }, kComponentInit},
      {"ModifySkillComponent", [&] {
         return make_shared<ModifySkillComponent>(skill("Alden", "Focus"), "crit", Value(25));
       }},
      {"RemoveSkillComponent", [&] {
         return make_shared<RemoveSkillComponent>(skill("Alden", "Focus"), "crit");
       }, kListOrder},
      {"SetObjData", [&] { return make_shared<SetObjData>(item("Alden", 0), "uses", Value(2)); }},
      {"SetItemOwner", [&] { return make_shared<SetItemOwner>(item("Alden", 0), NID("Brisa")); }},
      {"SetSkillOwner", [&] { return make_shared<SetSkillOwner>(skill("Alden", "Focus"), NID("Brisa")); }},
      {"GainMoney", [&] { return make_shared<GainMoney>(std::nullopt, 300); }},
      {"GiveBexp", [&] { return make_shared<GiveBexp>(std::nullopt, 40); }},
      {"GainExp", [&] { return make_shared<GainExp>(u("Alden"), 30); }},
      {"SetExp", [&] { return make_shared<SetExp>(u("Alden"), 55); }},
      {"IncLevel", [&] { return make_shared<IncLevel>(u("Alden")); }},
      {"SetLevel", [&] { return make_shared<SetLevel>(u("Alden"), 7); }},
      {"AutoLevel", [&] { return make_shared<AutoLevel>(u("Alden"), 2); }},
      {"GrowthPointChange", [&] {
         // The action is given both maps and does not read the old one from the unit, so `before`
         // has to be the unit's present growth points for the undo to be right. `after` starts as
         // a copy, which limits the change to STR.
         NidMap<double> before = u("Alden")->growth_points;
         NidMap<double> after = before;
         after.set("STR", 50.0);
         return make_shared<GrowthPointChange>(u("Alden"), before, after);
       }},
      {"ApplyStatChanges", [&] {
         StatChangeMap changes;
         changes.set("STR", 2);
         changes.set("HP", 3);
         return make_shared<ApplyStatChanges>(u("Alden"), changes);
       }},
      {"ApplyGrowthChanges", [&] {
         StatChangeMap changes;
         changes.set("STR", 10);
         return make_shared<ApplyGrowthChanges>(u("Alden"), changes);
       }},
      {"ChangeStatCapModifiers", [&] {
         StatChangeMap changes;
         changes.set("STR", 2);
         return make_shared<ChangeStatCapModifiers>(u("Alden"), changes);
       }},
      {"Promote", [&] { return make_shared<Promote>(u("301"), NID("Knight")); }},
      {"ClassChange", [&] { return make_shared<ClassChange>(u("Alden"), NID("Mercenary")); }},
      {"GainWexp", [&] { return make_shared<GainWexp>(u("Alden"), item("Alden", 0), 5); }},
      {"AddWexp", [&] { return make_shared<AddWexp>(u("Alden"), NID("Sword"), 5); }},
      {"SetWexp", [&] { return make_shared<SetWexp>(u("Alden"), NID("Sword"), 40); }},
      {"ChangeHP", [&] { return make_shared<ChangeHP>(u("Alden"), -5); }},
      {"SetName", [&] { return make_shared<SetName>(u("Alden"), std::string("Sir Alden")); }},
      {"SetVariant", [&] { return make_shared<SetVariant>(u("Alden"), std::string("Winter")); }},
      // The unit is registered anew under each nid, so it comes last in the registry.
      {"SetNid", [&] { return make_shared<SetNid>(u("301"), NID("Captain")); }, kListOrder},
      {"SetHP", [&] { return make_shared<SetHP>(u("Alden"), 4); }},
      {"ChangeMana", [&] { return make_shared<ChangeMana>(u("Dara"), 3); }},
      {"SetMana", [&] { return make_shared<SetMana>(u("Dara"), 1); }},
      {"ChangeFatigue", [&] { return make_shared<ChangeFatigue>(u("Alden"), 4); }},
      {"ChangeField", [&] {
         // A field of the unit's own: one it lacks comes back holding empty text.
         u("Alden")->set_field("mood", Value("tense"));
         return make_shared<ChangeField>(u("Alden"), "mood", Value("calm"));
       }},
      {"SetUnitNote", [&] { return make_shared<SetUnitNote>(u("Alden"), "Past", "A squire once."); }},
      {"RemoveUnitNote", [&] {
         action::apply(make_shared<SetUnitNote>(u("Alden"), "Past", "A squire once."));
         return make_shared<RemoveUnitNote>(u("Alden"), "Past");
       }},
      {"Die", [&] { return make_shared<Die>(game(), u("301")); }, kResurrectMark},
      {"Resurrect", [&] {
         // The unit dies while the case is built, so the "before" state is a dead unit and undoing
         // the resurrection must leave it dead.
         action::apply(make_shared<Die>(game(), u("301")));
         return make_shared<Resurrect>(u("301"));
       }},
      {"UpdateRecords", [&] { return make_shared<UpdateRecords>("money", Value::tuple({Value("player"), Value(5)})); }},
      {"ReverseRecords", [&] {
         // The same record is written first, so that the action has an entry to take back and its
         // undo one to put in again.
         action::apply(make_shared<UpdateRecords>("money", Value::tuple({Value("player"), Value(5)})));
         return make_shared<ReverseRecords>("money", Value::tuple({Value("player"), Value(5)}));
       }},
      {"IncrementSupportPoints", [&] { return make_shared<IncrementSupportPoints>(game(), support_pair(), 3); }},
      {"UnlockSupportRank", [&] { return make_shared<UnlockSupportRank>(game(), support_pair(), "C"); }},
      {"DisableSupportRank", [&] {
         // The rank must be open before it can be closed. The undo is then expected to leave C
         // unlocked, as it was when the first digest was taken.
         action::apply(make_shared<UnlockSupportRank>(game(), support_pair(), "C"));
         return make_shared<DisableSupportRank>(game(), support_pair(), "C");
       }},
      {"LockAllSupportRanks", [&] {
         action::apply(make_shared<UnlockSupportRank>(game(), support_pair(), "C"));
         return make_shared<LockAllSupportRanks>(game(), support_pair());
       }},
      {"ChangeAI", [&] { return make_shared<ChangeAI>(u("301"), NID("Pursue")); }},
      {"ChangeRoamAI", [&] { return make_shared<ChangeRoamAI>(u("301"), NID("Wander")); }},
      {"ChangeAIGroup", [&] { return make_shared<ChangeAIGroup>(u("301"), NID("Reserve")); }},
      {"AIGroupPing", [&] { return make_shared<AIGroupPing>(game(), first_ai_group()); }},
      {"ChangeParty", [&] { return make_shared<ChangeParty>(u("Alden"), NID("Elsewhere")); }},
      {"ChangeFaction", [&] { return make_shared<ChangeFaction>(u("301"), NID("Bandits")); }},
      {"ChangeTeam", [&] { return make_shared<ChangeTeam>(u("301"), NID("player")); }, kTurnLeftovers | kSeenTiles},
      {"ChangePortrait", [&] { return make_shared<ChangePortrait>(u("Alden"), NID("Brisa")); }},
      {"ChangeUnitDesc", [&] { return make_shared<ChangeUnitDesc>(u("Alden"), std::string("Older now.")); }},
      {"ChangeAffinity", [&] { return make_shared<ChangeAffinity>(u("Alden"), NID("Fire")); }},
      {"AddTag", [&] { return make_shared<AddTag>(u("Alden"), "Hero"); }},
      {"RemoveTag", [&] {
         action::apply(make_shared<AddTag>(u("Alden"), "Hero"));
         return make_shared<RemoveTag>(u("Alden"), "Hero");
       }},
      {"AddTalk", [&] { return make_shared<AddTalk>("Alden", "Brisa"); }},
      {"RemoveTalk", [&] {
         // Two talks are added and the older one is removed. Undoing that appends it, so the list
         // goes from (Corvin, Dara), (Alden, Brisa) to (Alden, Brisa), (Corvin, Dara), which is
         // why the case passes kListOrder. With a single talk the change of order could not
         // appear.
         action::apply(make_shared<AddTalk>("Corvin", "Dara"));
         action::apply(make_shared<AddTalk>("Alden", "Brisa"));
         return make_shared<RemoveTalk>("Corvin", "Dara");
       }, kListOrder},
      {"HideTalk", [&] {
         action::apply(make_shared<AddTalk>("Alden", "Brisa"));
         return make_shared<HideTalk>("Alden", "Brisa");
       }},
      {"UnhideTalk", [&] {
         // Three states are needed: a talk that exists, then is hidden, then shown again. The undo
         // has to leave it hidden and not removed.
         action::apply(make_shared<AddTalk>("Alden", "Brisa"));
         action::apply(make_shared<HideTalk>("Alden", "Brisa"));
         return make_shared<UnhideTalk>("Alden", "Brisa");
       }},
      {"AddLore", [&] { return make_shared<AddLore>("Brisen"); }},
      {"RemoveLore", [&] {
         // Removes the first of two entries, as RemoveTalk does, so the one that comes back at the
         // end really has moved.
         action::apply(make_shared<AddLore>("Brisen"));
         action::apply(make_shared<AddLore>("Other"));
         return make_shared<RemoveLore>("Brisen");
       }, kListOrder},
      {"LogDialog", [&] { return make_shared<LogDialog>("Alden", "We ride at dawn."); }},
      {"SetGameBoardBounds", [&] { return make_shared<SetGameBoardBounds>(game(), BoardBoundsTuple{1, 1, 10, 10}); }},
      {"AddRegion", [&] { return make_shared<AddRegion>(time_region()); }, kRegistryLeftovers},
      {"ChangeRegionCondition", [&] { return make_shared<ChangeRegionCondition>(region("Bridge"), "False"); }},
      {"DecrementTimeRegion", [&] {
         // The region must be on the level, since region() looks for it there. The action saves
         // nothing but the region, so its undo has to count the turn back up instead of putting
         // back a stored number.
         action::apply(make_shared<AddRegion>(time_region()));
         return make_shared<DecrementTimeRegion>(region("Sweep Spring"));
       }},
      {"RemoveRegion", [&] { return make_shared<RemoveRegion>(region("Bridge")); }, kListOrder},
      {"AddFogRegion", [&] { return make_shared<AddFogRegion>(loose_region("Sweep Mist", RegionType::FOG, {8, 8})); }},
      {"RemoveFogRegion", [&] {
         auto mist = loose_region("Sweep Mist", RegionType::FOG, {8, 8});
         action::apply(make_shared<AddFogRegion>(mist));
         return make_shared<RemoveFogRegion>(mist);
       }},
      {"AddVisionRegion", [&] {
         return make_shared<AddVisionRegion>(loose_region("Sweep Watch", RegionType::VISION, {10, 6}));
       }, kSeenTiles},
      {"RemoveVisionRegion", [&] { return make_shared<RemoveVisionRegion>(region("Lookout")); }},
      {"ShowLayer", [&] { return make_shared<ShowLayer>("flooded_bridge", "fade"); }},
      {"HideLayer", [&] { return make_shared<HideLayer>("base", "immediate"); }},
      {"ChangeBGTileMap", [&] { return make_shared<ChangeBGTileMap>(game(), NID("chapter_1")); }},
      {"AddWeather", [&] { return make_shared<AddWeather>("rain", std::nullopt); }},
      {"RemoveWeather", [&] {
         // Snow goes in before rain and is the one removed, so its return after rain exercises the
         // change of order that kListOrder allows.
         action::apply(make_shared<AddWeather>("snow", std::nullopt));
         action::apply(make_shared<AddWeather>("rain", std::nullopt));
         return make_shared<RemoveWeather>("snow", std::nullopt);
       }, kListOrder},
      {"AddMapAnim", [&] { return make_shared<AddMapAnim>("Torch", Point{3, 3}, 1.0, 1); }},
      {"RemoveMapAnim", [&] {
         // Two equal animations on one tile. The digest counts them as one, so the apply shows as
         // a change only when no Torch is left there, and the undo may bring back a different
         // number of them.
         action::apply(make_shared<AddMapAnim>("Torch", Point{3, 3}, 1.0, 1));
         action::apply(make_shared<AddMapAnim>("Torch", Point{3, 3}, 1.0, 1));
         return make_shared<RemoveMapAnim>("Torch", Point{3, 3});
       }, kTileAnimations},
      {"AddAnimToUnit", [&] { return make_shared<AddAnimToUnit>("Glow", u("Alden"), 2.0, 1); }},
      {"RemoveAnimFromUnit", [&] {
         action::apply(make_shared<AddAnimToUnit>("Glow", u("Alden"), 2.0, 1));
         return make_shared<RemoveAnimFromUnit>("Glow", u("Alden"));
       }},
      {"ChangeObjective", [&] { return make_shared<ChangeObjective>(game(), "win", "Hold the bridge"); }},
      {"OnlyOnceEvent", [&] { return make_shared<OnlyOnceEvent>("Intro"); }},
      {"RecordRandomState", [&] { return make_shared<RecordRandomState>(1, 2); }},
      {"RecordOtherRandomState", [&] { return make_shared<RecordOtherRandomState>(1, 2); }},
      {"TriggerCharge", [&] { return make_shared<TriggerCharge>(u("Alden"), skill("Alden", "Focus")); }},
      {"IncInitiativeTurn", [&] {
         // The initiative cases begin with a tracker of their own, because build_world() leaves
         // none. Starting it in the builder makes the initial order part of the "before" state.
         start_initiative();
         return make_shared<IncInitiativeTurn>(game());
       }},
      {"InsertInitiative", [&] {
         start_initiative();
         return make_shared<InsertInitiative>(u("306"));
       }},
      {"RemoveInitiative", [&] {
         start_initiative();
         return make_shared<RemoveInitiative>(game(), u("Alden"));
       }},
      {"MoveInInitiative", [&] {
         start_initiative();
         return make_shared<MoveInInitiative>(game(), u("Alden"), 1);
       }},
      {"AddSkill", [&] { return make_shared<AddSkill>(game(), u("Alden"), NID("Vantage")); }},
      {"RemoveSkill", [&] { return make_shared<RemoveSkill>(u("Alden"), NID("Focus")); }},
      {"ChangeTeamPalette", [&] {
         return make_shared<ChangeTeamPalette>(game(), "enemy", std::string("purple"), std::nullopt, std::string("purple"));
       }},
  };
}

TEST_F(ActionFamilySweepTest, TheRegistryHoldsExactlyTheFamilyWithItsParents) {
  const ActionRegistry& registry = g.action_registry();
  std::vector<std::string> expected;
  // Checks the direct parent of each class. The double loop at the end covers the rest: Teleport
  // may also be a Move, because its parent SimpleMove is one, while a relation that the parent
  // does not share is reported.
  for (const auto& [name, parent] : family()) {
    expected.push_back(name);
    EXPECT_TRUE(registry.contains(name)) << name;
    if (!parent.empty()) {
      EXPECT_TRUE(registry.is_a(name, parent)) << name << " derives from " << parent;
    }
  }
  // Guards the table itself. A row lost or repeated by accident stops the test here, before the
  // longer comparison of names.
  ASSERT_EQ(expected.size(), 168u);
  std::vector<std::string> names = registry.names();
  std::sort(names.begin(), names.end());
  // Both lists are sorted, so registration order is free, but a missing, extra or doubly listed
  // name still fails.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  // Only the listed relations: a class without a parent derives from no
  // other class of the family.
  for (const auto& [name, parent] : family())
    for (const auto& [other, unused] : family())
      if (other != name && other != parent && registry.is_a(name, other) && !registry.is_a(parent, other))
        ADD_FAILURE() << name << " should not derive from " << other;
}

// Builds the case's action in a fresh world and runs it through apply,
// save to bytes, restore, reverse, execute and reverse; the failures, each
// naming the class and the leaves that differ, or empty text.
std::string ActionFamilySweepTest::round_trip(const SweepCase& c) {
  // Stays open for the whole run, since references in the saved form, such as units, are resolved
  // in this game while the action is restored. It refers to the game and not to a world, so
  // building the world afterwards is fine.
  const action_codec::LookupScope scope(game());
  build_world();
  std::shared_ptr<Action> action = c.build();
  if (!action) return c.name + ": its case builds no action\n";
  // Without this check a builder copied from another class would pass the sweep, and the class
  // named in its row would count as covered without having run.
  if (action->class_name() != c.name) return c.name + ": its case builds a " + std::string(action->class_name()) + "\n";
  std::string failures;
  // Taken after the builder's preparation and before the apply. Both reverses are measured against
  // it.
  const Digest before = digest(c.ignore);
  action::apply(action);
  // A move may only have started a walk. Running it out first makes `applied` describe the final
  // position and not a point on the way.
  finish_walks();
  const Digest applied = digest(c.ignore);
  // An action that does nothing would pass the comparisons below without proving anything, so it
  // is reported unless its class is known to leave no visible trace.
  if (applied == before && !without_visible_change().contains(c.name))
    failures += c.name + " changed nothing: its case does not exercise it\n";
  // Saved after the apply, so that what the action noted down while running, such as old values or
  // whether it did something, is in the bytes. An undo depends on those notes.
  const std::string bytes = write_save_bytes(action->save(), g.save_types());
  std::shared_ptr<Action> restored = action_codec::restore_action(read_save_bytes(bytes, g.save_types()));
  if (!restored) return failures + c.name + ": its saved form does not restore\n";
  // The original is used for the last time here. From now on the restored copy does the work, so a
  // field that was not saved shows up as a wrong reverse or replay.
  if (!restored->same_as(*action)) failures += c.name + ": the restored action differs\n";
  action::reverse(restored);
  const Digest reversed = digest(c.ignore);
  if (reversed != before) failures += c.name + " reverse leaves:\n" + differences(before, reversed);
  // Replayed with execute and with no finish_walks() after it, so a move has to reach at once the
  // same state that the first apply reached through its walk.
  action::execute(restored);
  const Digest replayed = digest(c.ignore);
  if (replayed != applied) failures += c.name + " replays differently:\n" + differences(applied, replayed);
  // Reversing once more catches a replay that overwrites the noted old values. An action that took
  // the new value for the old one during execute would pass the first reverse and fail here.
  action::reverse(restored);
  const Digest again = digest(c.ignore);
  if (again != before) failures += c.name + " second reverse leaves:\n" + differences(before, again);
  return failures;
}

TEST_F(ActionFamilySweepTest, EveryClassSurvivesSaveRestoreReverseAndReplay) {
  build_world();
  const std::vector<SweepCase> all = cases();
  std::set<std::string> covered;
  // Coverage is checked by name, so a class of the family without a case is a failure and not a
  // silent gap.
  for (const SweepCase& c : all) covered.insert(c.name);
  for (const auto& [name, parent] : family()) EXPECT_TRUE(covered.contains(name)) << name << " has no sweep case";
  // round_trip() returns its findings as text instead of stopping, so one failing class does not
  // keep the following ones from being tried.
  for (const SweepCase& c : all) EXPECT_EQ(round_trip(c), "");
}

// A renaming whose undo forgets to put the old name back.
class ForgetfulSetName final : public ActionClass<ForgetfulSetName> {
 public:
  static constexpr std::string_view name = "ForgetfulSetName";
  using ActionClass::ActionClass;
  // `old_name` is read through the member and not through the parameter, which has been moved from
  // by then. Members are initialised in the order they are declared, so `unit` must stay declared
  // before `old_name`.
  ForgetfulSetName(std::shared_ptr<UnitObject> unit_in, std::string new_name_in)
      : unit(std::move(unit_in)), new_name(std::move(new_name_in)), old_name(unit->name) {}

  std::shared_ptr<UnitObject> unit;
  std::string new_name;
  // Noted and saved like the other fields, so the action restores as equal and the only thing
  // wrong with it is its reverse.
  std::optional<std::string> old_name;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(new_name), QV_FIELD(old_name))

 protected:
  void on_apply(GameState&) override { unit->name = new_name; }
  // Empty on purpose: after the undo the unit is still called "Sir Alden", which is what the sweep
  // has to notice.
  void on_reverse(GameState&) override {}
};

// Tests the sweep itself, by showing that round_trip() reports an incomplete undo and names both
// the class and the field.
TEST_F(ActionFamilySweepTest, AReverseThatSkipsAFieldFailsNamingItsClass) {
  // Restoring finds the class by its saved name, so it has to be registered. SetUp makes a new
  // registry for each test, so the addition does not reach the test that compares the full list.
  g.action_registry().add<ForgetfulSetName>();
  const std::string failures = round_trip(
      {"ForgetfulSetName", [&] { return std::make_shared<ForgetfulSetName>(u("Alden"), "Sir Alden"); }});
  // The text follows from the two helpers: round_trip() writes the heading and differences() the
  // line, with two spaces, the path, the old leaf and the new one. Index 0 is Alden's place among
  // the saved units, so a change in the order of the demo's units would alter this text.
  EXPECT_NE(failures.find("ForgetfulSetName reverse leaves:\n  /units/0/name: Alden -> Sir Alden"), std::string::npos)
      << failures;
  // The replay itself gives the same state as the first apply, and then the empty reverse fails a
  // second time.
  EXPECT_NE(failures.find("ForgetfulSetName second reverse leaves:"), std::string::npos) << failures;
}

// Saved field names as saves have always named them.
TEST_F(ActionFamilySweepTest, SavedFieldNamesFollowTheSavedForm) {
  const action_codec::LookupScope scope(game());
  build_world();
  // Names and their order are both compared, so renaming or reordering a field fails here. Classes
  // that look alike may differ: AddMapAnim saves "blend_mode" and RemoveMapAnim "blend". Spellings
  // stay as they are, since existing saves are read by them.
  const std::map<std::string, std::vector<std::string>> fields = {
      {"ChangeAI", {"unit", "ai", "old_ai"}},
      {"ChangeRoamAI", {"unit", "roam_ai", "old_ai", "_added_to_roam_ai"}},
      {"ChangeAIGroup", {"unit", "ai_group", "old_ai_group"}},
      {"AIGroupPing", {"ai_group", "old_active"}},
      {"ChangeParty", {"unit", "party_nid", "old_party_nid"}},
      {"ChangeFaction", {"unit", "faction_nid", "old_faction_nid", "old_name", "old_desc"}},
      {"ChangeTeam", {"unit", "team", "old_team", "action", "ai_action", "fog_action1", "fog_action2"}},
      {"SetGameBoardBounds", {"old_bounds", "new_bounds"}},
      {"AddRegion", {"region", "did_add", "subactions"}},
      {"RemoveRegion", {"region", "did_remove", "subactions"}},
      {"ChangeRegionCondition", {"region", "old_condition", "new_condition"}},
      {"DecrementTimeRegion", {"region"}},
      {"AddFogRegion", {"region"}},
      {"RemoveFogRegion", {"region"}},
      {"AddVisionRegion", {"region"}},
      {"RemoveVisionRegion", {"region"}},
      {"ShowLayer", {"layer_nid", "transition", "was_visible"}},
      {"HideLayer", {"layer_nid", "transition", "was_visible"}},
      {"ChangeBGTileMap", {"new_tilemap_nid", "old_tilemap_nid"}},
      {"AddWeather", {"weather_nid", "position"}},
      {"RemoveWeather", {"weather_nid", "position", "did_remove"}},
      {"AddMapAnim", {"nid", "pos", "speed_mult", "blend_mode", "is_upper_layer"}},
      {"RemoveMapAnim", {"nid", "pos", "speed_mult", "blend", "did_remove", "is_upper_layer"}},
      {"AddAnimToUnit", {"nid", "unit", "speed_mult", "blend", "did_add"}},
      {"RemoveAnimFromUnit", {"nid", "unit", "speed_mult", "blend", "did_remove"}},
      {"UnequipItem", {"unit", "item", "is_equipped_weapon", "is_equipped_accesory"}},
      {"AddItemComponent", {"item", "component_nid", "component_value", "_did_add"}},
      {"AddSkillComponent", {"skill", "component_nid", "component_value", "_did_add"}},
  };
  for (const SweepCase& c : cases()) {
    // The cases serve as a source of ready-made actions; those without a row in the table are
    // passed over.
    const auto expected = fields.find(c.name);
    if (expected == fields.end()) continue;
    SCOPED_TRACE(c.name);
    build_world();
    // Saved without being applied. The names come from the class's list of fields, so they are
    // complete before the action has run.
    const Value saved = c.build()->save();
    std::vector<std::string> names;
    // The second element of a saved action is the dict of its fields, and its keys are read in
    // stored order.
    for (const auto& [key, value] : saved.items()[1].as_dict().entries) names.push_back(key.as_string());
    EXPECT_EQ(names, expected->second);
  }
  // AddSkill keeps whether it did something under that name.
  build_world();
  // Checked apart from the table because one name matters here and not the full list of fields.
  const Value add_skill = AddSkill(game(), u("Alden"), NID("Vantage")).save();
  EXPECT_NE(add_skill.items()[1].find("did_something"), nullptr);
}

}  // namespace
}  // namespace qv::test
