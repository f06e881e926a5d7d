/*
 * Runs free travel on the overworld: start prepares the scene, music and party, and take_input
 * turns cursor input into menus or walks. A selected node goes to select_node, which opens the
 * party menu or builds a move, pushes the states that will play it out and queues it with the
 * scene's movement manager. The event hooks are asked whether arriving would start an event, which
 * decides how far the party walks and which state follows.
 */
#include "engine/overworld/screens/overworld_free_state.h"

#include <utility>

#include "data/database/database.h"
#include "data/resources/song_prefab.h"
#include "engine/core/input_manager.h"
#include "engine/core/logger.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/map/camera.h"
#include "engine/objects/overworld/overworld_entity_object.h"
#include "engine/overworld/overworld_cursor.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/overworld/overworld_move.h"
#include "engine/overworld/overworld_movement_manager.h"
#include "engine/overworld/overworld_scene.h"
#include "engine/overworld/screens/overworld_set_up.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

constexpr int kDefaultMusicFadeMs = 400;
constexpr std::int64_t kSlowPanMs = 1000;

// The level a party that stands nowhere is taken to have just played: the
// one before the next level in database order (the last one before the
// first), or the first level when no known level comes next.
const LevelPrefab* fallback_level(const Database& database, const std::optional<NID>& next_level) {
  // Null comes back only when the database holds no level. With five levels, a next level at index
  // 3 gives index 2, and one at index 0 wraps round to index 4.
  const auto& levels = database.levels;
  if (levels.size() == 0) return nullptr;
  if (next_level && levels.get(*next_level)) {
    const std::size_t index = levels.index(*next_level);
    return &levels[index == 0 ? levels.size() - 1 : index - 1];
  }
  return &levels[0];
}

}  // namespace

OverworldFreeState::OverworldFreeState(std::string name, GameContext& context, OverworldEventHooks events)
    : MapState(std::move(name), context), game_context_(context), events_(std::move(events)) {}

HookResult OverworldFreeState::start() {
  // The order matters: the party is placed before autocursor and the overworld_start trigger run,
  // so both find it on its node. Without a scene nothing else is done.
  OverworldScene* scene = set_up_overworld_game_state(game_context_);
  if (!scene) return HookResult::None;
  fade_in_music(*scene);
  place_party(*scene);
  scene->cursor().autocursor(true);
  if (const std::optional<NID> next_level = scene->manager().next_level())
    events_.fire(EventTrigger{"overworld_start"}, *next_level);
  return HookResult::None;
}

void OverworldFreeState::fade_in_music(OverworldScene& scene) {
  QV_INFO("Fade in Overworld Music");
  // The variable counts only when it holds an integer; unset or of another type, the fade takes
  // 400 ms. The same length serves for fading the overworld's song in and, when it has none, for
  // fading the current music to a pause.
  const Value fade = game_context_.game_state().game_vars.get("_phase_music_fade_ms");
  const int fade_ms = fade.is_int() ? static_cast<int>(fade.as_int()) : kDefaultMusicFadeMs;
  if (const SongPrefab* song = scene.manager().music())
    game_context_.services().sound().fade_in(song->nid, {.fade_in = fade_ms, .from_start = true});
  else
    game_context_.services().sound().fade_to_pause(fade_ms);
}

void OverworldFreeState::place_party(OverworldScene& scene) {
  OverworldManager& manager = scene.manager();
  OverworldEntityObject* party = manager.selected_entity();
  // A party that already stands on a node is left alone, so a position set earlier is never
  // overridden.
  if (!party || manager.selected_party_node()) return;
  const OverworldNodeObject* node = nullptr;
  if (const LevelPrefab* level = fallback_level(game_context_.services().database(), manager.next_level())) node = manager.node_by_level(level->nid);
  // The database's level may have no node on this overworld; the first node then serves, and an
  // overworld without nodes leaves the party unplaced.
  if (!node && !manager.nodes().empty()) node = &manager.nodes().front();
  if (!node) return;
  // The chosen node may still be hidden, so it is enabled before the party is put there.
  if (!manager.revealed_node_nids().contains(node->nid())) manager.enable_node(node->nid());
  manager.move_party_to_node(party->nid, node->nid());
  QV_WARNING(
      "OverworldFreeState: no position detected. automatically placing party {} at node {}. Place the party "
      "with set_overworld_position in an earlier event to choose where it stands.",
      party->nid, node->name());
}

HookResult OverworldFreeState::begin() {
  if (OverworldScene* scene = shown_overworld(game_context_)) scene->cursor().show();
  return HookResult::None;
}

HookResult OverworldFreeState::take_input(std::string_view event) {
  OverworldScene* scene = shown_overworld(game_context_);
  if (!scene) return HookResult::None;
  OverworldCursor& cursor = scene->cursor();
  OverworldManager& manager = scene->manager();
  // BACK has two uses: while held it sets the cursor's speed state, which must be set before the
  // cursor takes its input, and as an event it returns the cursor to the party's node.
  cursor.set_speed_state(game_context_.services().input().is_pressed("BACK"));
  cursor.take_input();
  if (event == "BACK") {
    if (const OverworldNodeObject* node = manager.selected_party_node()) cursor.set_pos(node->position());
  } else if (event == "SELECT") {
    // Read after the cursor has taken its input, so SELECT applies to the tile it is on now.
    const Point tile = cursor.position;
    if (const OverworldNodeObject* node = manager.node_at(Vec2(tile.x, tile.y))) {
      select_node(*scene, *node);
    } else {
      game_context_.services().sound().play_sfx("Select 5");
      context().state().change("overworld_game_option_menu");
    }
  }
  return HookResult::None;
}

void OverworldFreeState::select_node(OverworldScene& scene, const OverworldNodeObject& node) {
  OverworldManager& manager = scene.manager();
  // A player party standing on the node wins over travel: it becomes the selected entity first,
  // because the party menu builds its rows from the selected party's node.
  OverworldEntityObject* standing = manager.entity_at(Vec2(node.position().x, node.position().y));
  if (standing && standing->dtype == OverworldEntityTypes::PARTY && standing->team == "player") {
    manager.select_entity(standing->nid);
    game_context_.services().sound().play_sfx("Select 5");
    context().state().change("overworld_party_option_menu");
    return;
  }
  OverworldEntityObject* party = manager.selected_entity();
  const OverworldNodeObject* from = manager.selected_party_node();
  // Nothing happens without a selected party on a node, for the node it is already on, or when no
  // path joins the two. The null checks come first because the later tests read through `from`.
  if (!party || !from || from->nid() == node.nid() || !manager.any_path(from->nid(), node.nid())) return;
  const std::optional<NID> next_level = manager.next_level();
  const std::string level_nid = next_level.value_or("");
  const bool next_level_node = next_level && node.prefab().level == *next_level;
  const bool arrival_event = events_.would_fire(node_select_trigger(party->nid, node.nid()), level_nid);
  // The arrival or level state goes first, so the walk (pushed last) runs
  // before it.
  StateMachine& states = context().state();
  OverworldMoveOrder order;
  if (arrival_event || next_level_node) {
    order.options.event = true;
    // Leaves out the last road: a route of three roads is walked for two, and the state pushed
    // below takes over from there.
    order.remove_last = true;
    // The next level takes precedence over an arrival event: when both apply, only
    // overworld_next_level is pushed and _target_node_nid stays as it was.
    if (next_level_node) {
      states.change("overworld_next_level");
    } else {
      game_context_.game_state().game_vars.set("_target_node_nid", Value(node.nid()));
      states.change("overworld_on_node");
    }
  }
  OverworldMove move(party->nid, node.nid(), manager, std::move(order));
  Camera& camera = scene.camera();
  // The slow pan is set before the new centre so that it governs the trip back to the party's
  // node. The movement state holds the walk until the camera is at rest.
  camera.do_slow_pan(kSlowPanMs);
  camera.set_center(from->position().x, from->position().y);
  states.change("overworld_movement");
  // Queued within the same call as the state change, since the movement state pops itself as soon
  // as it finds no moves left.
  move.queue(scene.movement());
}

Surface OverworldFreeState::draw(Surface surface) {
  if (!game_context_.game_state().is_displaying_overworld()) return surface;
  return MapState::draw(std::move(surface));
}

}  // namespace qv
