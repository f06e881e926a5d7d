// The chapter's objective texts changed by an event. A new simple objective
// drops onto the screen in the objective box of the HUD, rests there for a
// moment and is taken away before the script goes on; the win and loss
// texts change silently. The texts are stored as written and evaluated
// whenever they are shown.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/actions/action_runner.h"
#include "engine/actions/objective_event_actions.h"
#include "engine/game/game_state.h"
#include "engine/graphics/ui/premade_animations.h"
#include "engine/graphics/ui/ui_component.h"
#include "engine/map/level_view.h"
#include "engine/platform/surface.h"
#include "events/commands/command_conventions.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "utilities/constants.h"

namespace qv {
namespace {

using ui_framework::InterpolationType;
using ui_framework::UIComponent;

constexpr std::string_view kDropdownName = "_objective_display_simple";
constexpr std::int64_t kDefaultShowTime = 3000;
constexpr std::int64_t kDropdownRest = 2000;
constexpr double kDropdownEntry = 1000;
constexpr int kDropdownTop = 1;
constexpr int kDropdownBottom = WINHEIGHT / 2 - 6;  // 74

// The objective box of the HUD for the current simple objective; an empty
// picture where no HUD is shown.
Surface objective_box(Event& event) {
  LevelView* level = event.game_state().level_view();
  hud::MapHud* hud = level ? level->ui_view() : nullptr;
  return hud ? hud->create_obj_info() : Surface();
}

std::int64_t time_of(const CommandArguments& args) { return args.number("time", kDefaultShowTime); }

// Builds the drop-down, adds it to the foreground overlay in place of an
// earlier one (the removal takes the first child of the name, which must be
// this one) and lets it enter, the event waiting `time`; while skipping it
// is simply there.
void objective_dropdown_for(Event& event, std::int64_t time) {
  const Surface box = objective_box(event);
  UIComponent& overlay = *event.foreground_overlay_ui;
  while (overlay.remove_child(kDropdownName)) {
  }
  auto dropdown = std::make_shared<UIComponent>(std::string(kDropdownName), &overlay);
  dropdown->set_size(box.get_width(), box.get_height());
  if (!box.empty()) dropdown->set_background(box);
  const int x = WINWIDTH / 2 + 4 - box.get_width() / 2;
  dropdown->set_offset(x, kDropdownBottom);
  dropdown->disable();
  dropdown->save_animation(ui_framework::translate_anim(Vec2(x, kDropdownTop), Vec2(x, kDropdownBottom),
                                                        kDropdownEntry, false, InterpolationType::CUBIC),
                           std::string(ui_framework::ENTER_ANIMATION));
  overlay.add_child(dropdown);
  overlay.set_should_redraw();
  if (event.do_skip) {
    dropdown->enable();
    return;
  }
  dropdown->enter();
  timed_hold(event, time);
}

void show_simple_objective_for(Event& event, std::int64_t time) {
  objective_dropdown_for(event, time);
  UIComponent& overlay = *event.foreground_overlay_ui;
  if (event.do_skip) {
    if (const auto dropdown = overlay.get_child(kDropdownName)) dropdown->disable();
    overlay.set_should_redraw();
    return;
  }
  // The rest replaces the wait the drop-down set: it enters over the first
  // half and the queued removal takes it away before the next line.
  timed_hold(event, kDropdownRest);
  EventParameters removal;
  removal.set("Nid", Value(std::string(kDropdownName)));
  queue_command_record(event, "remove_overlay_sprite", std::move(removal), FlagSet{"foreground"});
}

void change_objective(const GameState& game, std::string key, const CommandArguments& args) {
  action::apply(std::make_shared<ChangeObjective>(game, std::move(key), args.text("evaluable_string")));
}

void change_objective_simple(Event& event, const CommandArguments& args, const FlagSet&) {
  change_objective(event.game_state(), "simple", args);
  show_simple_objective_for(event, kDefaultShowTime);
}

void change_objective_win(Event& event, const CommandArguments& args, const FlagSet&) {
  change_objective(event.game_state(), "win", args);
}

void change_objective_loss(Event& event, const CommandArguments& args, const FlagSet&) {
  change_objective(event.game_state(), "loss", args);
}

}  // namespace

void register_objective_commands(EventCommandCatalog& catalog) {
  catalog.add("change_objective_simple", change_objective_simple);
  catalog.add("change_objective_win", change_objective_win);
  catalog.add("change_objective_loss", change_objective_loss);
  // No script names these two; they take a "time" argument when called.
  catalog.add("show_simple_objective", [](Event& event, const CommandArguments& args, const FlagSet&) {
    show_simple_objective_for(event, time_of(args));
  });
  catalog.add("objective_dropdown", [](Event& event, const CommandArguments& args, const FlagSet&) {
    objective_dropdown_for(event, time_of(args));
  });
}

}  // namespace qv
