// The commands over what outlasts a playthrough: the achievements (with
// the banner that slides up when one is completed), the cross-save
// records and the unlock lists kept among them, and the switch that hides
// the combat interface. None is an action: the turnwheel leaves them be,
// and each store rewrites its file at once.

#include <memory>
#include <string>
#include <string_view>

#include "engine/game/achievements.h"
#include "engine/game/game_state.h"
#include "engine/game/persistent_records.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_render.h"
#include "engine/graphics/ui/plain_text_line.h"
#include "engine/graphics/ui/premade_animations.h"
#include "engine/graphics/ui/ui_component.h"
#include "engine/sound/sound_controller.h"
#include "engine/sound/sound_thread.h"
#include "events/commands/command_conventions.h"
#include "events/commands/command_expression.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "utilities/logging.h"

namespace qv {
namespace {

using ui_framework::InterpolationType;
using ui_framework::UIComponent;

// The banner rests 28 pixels above the bottom edge and slides from below.
constexpr int kBannerHeight = 24;
constexpr int kBannerRestY = 132;
constexpr double kBannerSlide = 750;
constexpr std::int64_t kBannerShown = 2000;

void create_achievement(Event&, const CommandArguments& args, const FlagSet& flags) {
  ACHIEVEMENTS().add_achievement(args.text("nid"), args.text("name"), args.text("description"),
                                 flags.contains("completed"), flags.contains("hidden"));
}

void update_achievement(Event&, const CommandArguments& args, const FlagSet& flags) {
  ACHIEVEMENTS().update_achievement(args.text("achievement"), args.text("name"), args.text("description"),
                                    flags.contains("hidden"));
}

// The sliding window with the achievement's name, ready to enter.
std::shared_ptr<UIComponent> achievement_banner(UIComponent& overlay, const std::string& nid,
                                                const std::string& name) {
  const int w = text_width("text", name);
  auto banner = std::make_shared<UIComponent>("achievement_notification_" + nid, &overlay);
  banner->set_size(w + 16, kBannerHeight);
  banner->set_background(create_base_surf(w + 16, kBannerHeight, "menu_bg_achievement_dark"));
  const Vec2 rest(WINWIDTH - w - 20, kBannerRestY);
  const Vec2 below(rest.x, WINHEIGHT);
  banner->set_offset(rest.x, rest.y);
  banner->disable();
  banner->save_animation(ui_framework::translate_anim(below, rest, kBannerSlide, false, InterpolationType::CUBIC),
                         std::string(ui_framework::ENTER_ANIMATION));
  banner->save_animation(ui_framework::translate_anim(rest, below, kBannerSlide, true, InterpolationType::CUBIC),
                         std::string(ui_framework::EXIT_ANIMATION));
  auto text = std::make_shared<ui_framework::PlainTextLine>("name", banner.get(), "<white>" + name + "</white>", "text");
  text->set_h_alignment(HAlignment::CENTER);
  text->set_v_alignment(VAlignment::CENTER);
  banner->add_child(text);
  return banner;
}

void complete_achievement(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const std::string nid = args.text("achievement");
  const Value completed = args.value("completed");
  const bool complete = completed.is_bool() ? completed.as_bool() : completed.truthy();
  if (!ACHIEVEMENTS().complete_achievement(nid, complete) || !flags.contains("banner")) return;
  const Achievement* achievement = ACHIEVEMENTS().achievements().get(nid);
  if (!achievement) return;

  UIComponent& overlay = *event.foreground_overlay_ui;
  auto banner = achievement_banner(overlay, nid, achievement->name);
  event.services().sound().play_sfx("Item", {.volume = 0.5});
  overlay.add_child(banner);
  if (event.do_skip) {
    // Shown and taken away at once.
    banner->enable();
    banner->disable();
    overlay.set_should_redraw();
    return;
  }
  banner->enter();
  timed_hold(event, kBannerShown);
  EventParameters removal;
  removal.set("Nid", Value(banner->name()));
  queue_command_record(event, "remove_overlay_sprite", std::move(removal), FlagSet{"foreground"});
}

void clear_achievements(Event&, const CommandArguments&, const FlagSet&) { ACHIEVEMENTS().clear_achievements(); }

// The expression's value, or none after logging "<command>: Could not
// evaluate ...".
std::optional<Value> record_value(Event& event, const CommandArguments& args, const FlagSet& flags,
                                  std::string_view command) {
  try {
    return evaluate_expression(event, args, flags);
  } catch (const std::exception& failure) {
    QV_ERROR("{}: Could not evaluate {} ({})", command, args.text("expression"), failure.what());
    return std::nullopt;
  }
}

void create_record(Event& event, const CommandArguments& args, const FlagSet& flags) {
  if (auto value = record_value(event, args, flags, "create_record")) RECORDS().create(args.text("nid"), *value);
}

void update_record(Event& event, const CommandArguments& args, const FlagSet& flags) {
  if (auto value = record_value(event, args, flags, "update_record")) RECORDS().update(args.text("nid"), *value);
}

void replace_record(Event& event, const CommandArguments& args, const FlagSet& flags) {
  if (auto value = record_value(event, args, flags, "replace_record")) RECORDS().replace(args.text("nid"), *value);
}

void delete_record(Event&, const CommandArguments& args, const FlagSet&) { RECORDS().delete_record(args.text("nid")); }

void unlock_difficulty(Event&, const CommandArguments& args, const FlagSet&) {
  RECORDS().unlock_difficulty(args.text("difficulty_mode"));
}

void unlock_song(Event&, const CommandArguments& args, const FlagSet&) { RECORDS().unlock_song(args.text("music")); }

void unlock_support_room(Event&, const CommandArguments&, const FlagSet&) { RECORDS().unlock_support_room(); }

// Written straight into the game variables, not as an action.
void hide_combat_ui(Event& event, const CommandArguments&, const FlagSet&) {
  event.game_state().game_vars.set("_hide_ui", Value(true));
}

void show_combat_ui(Event& event, const CommandArguments&, const FlagSet&) {
  event.game_state().game_vars.set("_hide_ui", Value(false));
}

}  // namespace

void register_achievement_commands(EventCommandCatalog& catalog) {
  catalog.add("create_achievement", create_achievement);
  catalog.add("update_achievement", update_achievement);
  catalog.add("complete_achievement", complete_achievement);
  catalog.add("clear_achievements", clear_achievements);
  catalog.add("create_record", create_record);
  catalog.add("update_record", update_record);
  catalog.add("replace_record", replace_record);
  catalog.add("delete_record", delete_record);
  catalog.add("unlock_difficulty", unlock_difficulty);
  catalog.add("unlock_song", unlock_song);
  catalog.add("unlock_support_room", unlock_support_room);
  catalog.add("hide_combat_ui", hide_combat_ui);
  catalog.add("show_combat_ui", show_combat_ui);
}

}  // namespace qv
