// The playthrough steered from an event: the next chapter, the game-wide
// switches, the level's fog of war, ending the turn, winning, losing or
// quitting, the chapter clean-up, saving mid-battle, deleting saves and
// what the turnwheel may rewind. Most only set a variable or a flag of the
// running event; the level end and the event state act on them later.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/database/database.h"
#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/turn_actions.h"
#include "engine/board/fog_of_war.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/game/save_slots.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/phase_controller.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "utilities/logging.h"

namespace qv {
namespace {

void set_next_chapter(Event& event, const CommandArguments& args, const FlagSet&) {
  const std::string chapter = args.text("chapter");
  if (!event.services().database().levels.get(chapter)) {
    QV_ERROR("set_next_chapter: {} is not a valid chapter nid", chapter);
    return;
  }
  action::apply(std::make_shared<SetGameVar>(event.game_state(), "_goto_level", Value(chapter)));
}

// enable_convoy and its kind: one variable set to `activated`.
template <typename SetVar>
EventCommandImplementation switch_of(std::string variable) {
  return [variable = std::move(variable)](Event& event, const CommandArguments& args, const FlagSet&) {
    action::apply(std::make_shared<SetVar>(event.game_state(), variable, Value(args.value("activated").truthy())));
  };
}

FogOfWarType fog_type_of(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  if (text == "classic") return FogOfWarType::CLASSIC;
  if (text == "strict") return FogOfWarType::STRICT;
  if (text == "hybrid") return FogOfWarType::HYBRID;
  return FogOfWarType::CLASSIC_DEPRECATED;
}

// The board reads the type as its whole number.
void set_fog_of_war(Event& event, const CommandArguments& args, const FlagSet&) {
  const FogOfWarType type = fog_type_of(args.text("fog_of_war_type"));
  action::apply(
      std::make_shared<SetLevelVar>(event.game_state(), "_fog_of_war_type", Value(static_cast<std::int64_t>(type))));
  action::apply(std::make_shared<SetLevelVar>(event.game_state(), "_fog_of_war_radius", Value(args.number("radius"))));
  const auto optional_radius = [&](std::string_view parameter, const char* variable) {
    if (args.value(parameter).is_none()) return;
    action::apply(std::make_shared<SetLevelVar>(event.game_state(), variable, Value(args.number(parameter))));
  };
  optional_radius("ai_radius", "_ai_fog_of_war_radius");
  optional_radius("other_radius", "_other_fog_of_war_radius");
}

bool has_units_on_map(const GameState& game, const std::string& team) {
  const auto units = game.get_team_units(team);
  return std::any_of(units.begin(), units.end(), [](const auto& unit) { return !unit->has_tag("Tile"); });
}

void end_turn(Event& event, const CommandArguments& args, const FlagSet&) {
  QV_INFO("Force end of turn.");
  GameState& game = event.game_state();
  const std::string team = args.text("team");
  if (!team.empty()) {
    if (!event.services().database().teams.get(team)) {
      QV_ERROR("end_turn: {} is not a valid team team nid", team);
      return;
    }
    if (!has_units_on_map(game, team)) {
      QV_ERROR("end_turn: {} has no units on the team", team);
      return;
    }
    if (event.services().database().constants.is_on("initiative")) {
      // The initiative order does not move with the phases, so advancing
      // them would never reach the team: the turn ends as without one.
      QV_WARNING("end_turn: {} is ignored while the initiative order decides the turns", team);
    } else if (game.phase) {
      // Each step moves one team on; the teams' count bounds the search.
      for (std::size_t step = 0; step < event.services().database().teams.size() && game.phase->get_next() != team; ++step)
        game.phase->next();
    }
  }
  event.end();
  event.end_turn_flag = true;
}

// Read by the event state once the event has ended; set directly, so the
// turnwheel does not undo them.
EventCommandImplementation level_flag(const char* variable) {
  return [variable](Event& event, const CommandArguments&, const FlagSet&) {
    event.game_state().level_vars.set(variable, Value(true));
  };
}

void force_chapter_clean_up(Event& event, const CommandArguments&, const FlagSet&) {
  event.game_state().clean_up(false);
}

void skip_save(Event& event, const CommandArguments& args, const FlagSet&) {
  action::apply(
      std::make_shared<SetLevelVar>(event.game_state(), "_skip_save", Value(args.value("true_or_false").truthy())));
}

void activate_turnwheel(Event& event, const CommandArguments& args, const FlagSet&) {
  event.turnwheel_flag = args.value("force").truthy() ? 2 : 1;
}

void battle_save(Event& event, const CommandArguments& args, const FlagSet& flags) {
  GameState& game = event.game_state();
  if (const Value name = args.value("save_name"); !name.is_none()) game.game_vars.set("_save_name", Value(name.str()));
  if (!flags.contains("immediately")) {
    event.battle_save_flag = true;
    return;
  }
  Value& memory = game.memory();
  memory.set_item(Value("save_kind"), Value("battle"));
  memory.set_item(Value("next_state"), Value("in_chapter_save"));
  memory.set_item(Value("force_save"), Value(true));
  game.state().change("transition_to");
  event.state = EventRunState::paused;
}

// Only "suspend" (any case) or a whole slot number the project has: no
// other script text reaches a file name.
void delete_save_command(Event& event, const CommandArguments& args, const FlagSet&) {
  const std::string slot = args.text("save_slot");
  if (slot.empty()) {
    qv::delete_save(event.game_state());
    return;
  }
  std::string lowered = slot;
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lowered == "suspend") {
    delete_suspend();
    return;
  }
  int number = -1;
  const auto [end, failed] = std::from_chars(slot.data(), slot.data() + slot.size(), number);
  if (failed != std::errc() || end != slot.data() + slot.size() || number < 0 || number >= num_save_slots()) {
    QV_ERROR("delete_save: {} is not a save slot", slot);
    return;
  }
  qv::delete_save(event.game_state(), number);
}

void clear_turnwheel(Event& event, const CommandArguments&, const FlagSet&) {
  event.game_state().action_log().set_first_free_action();
}

void stop_turnwheel_recording(Event& event, const CommandArguments&, const FlagSet&) {
  event.game_state().action_log().stop_recording();
}

void start_turnwheel_recording(Event& event, const CommandArguments&, const FlagSet&) {
  event.game_state().action_log().start_recording();
}

}  // namespace

void register_chapter_flow_commands(EventCommandCatalog& catalog) {
  catalog.add("set_next_chapter", set_next_chapter);
  catalog.add("enable_convoy", switch_of<SetGameVar>("_convoy"));
  catalog.add("enable_repair_shop", switch_of<SetGameVar>("_repair_shop"));
  catalog.add("enable_supports", switch_of<SetGameVar>("_supports"));
  catalog.add("enable_turnwheel", switch_of<SetGameVar>("_turnwheel"));
  catalog.add("enable_fog_of_war", switch_of<SetLevelVar>("_fog_of_war"));
  catalog.add("set_fog_of_war", set_fog_of_war);
  catalog.add("end_turn", end_turn);
  catalog.add("win_game", level_flag("_win_game"));
  catalog.add("lose_game", level_flag("_lose_game"));
  catalog.add("main_menu", level_flag("_main_menu"));
  catalog.add("force_chapter_clean_up", force_chapter_clean_up);
  catalog.add("skip_save", skip_save);
  catalog.add("activate_turnwheel", activate_turnwheel);
  catalog.add("battle_save", battle_save);
  catalog.add("delete_save", delete_save_command);
  catalog.add("clear_turnwheel", clear_turnwheel);
  catalog.add("stop_turnwheel_recording", stop_turnwheel_recording);
  catalog.add("start_turnwheel_recording", start_turnwheel_recording);
}

}  // namespace qv
