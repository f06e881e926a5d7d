// The full-screen narration frame of an event: toggle_narration_mode
// slides it in or out (the event holds for the slide, skipping or not),
// narrate writes a narrator's line into it and by default waits until the
// player has read every queued line. The frame lives in the event's
// overlay under "event_narration" from the first toggle to the event's
// end; closing only hides it.

#include <algorithm>
#include <memory>
#include <string>

#include "engine/graphics/ui/ui_component.h"
#include "events/commands/command_conventions.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "events/narration_dialogue.h"
#include "utilities/text_enum.h"

namespace qv {
namespace {

constexpr std::string_view kBoxName = "event_narration";
constexpr std::string_view kListenerName = "event_narration_listener";
constexpr std::int64_t kDefaultToggleMs = 1000;

std::shared_ptr<NarrationDialogue> narration_box(Event& event) {
  return std::dynamic_pointer_cast<NarrationDialogue>(event.overlay_ui->get_child(kBoxName));
}

void toggle_narration_mode(Event& event, const CommandArguments& args, const FlagSet&) {
  std::int64_t ms = args.number("speed", 0);
  if (ms == 0) ms = kDefaultToggleMs;
  std::shared_ptr<NarrationDialogue> box = narration_box(event);
  if (!box) {
    box = std::make_shared<NarrationDialogue>(event.services(), std::string(kBoxName), event.overlay_ui.get(),
                                              static_cast<double>(ms));
    event.overlay_ui->add_child(box);
    box->disable();
  }
  const bool open = detail::names_match(args.text("direction"), "open", NameCase::AnyCase);
  if (open)
    event.do_skip ? box->quick_enter() : box->enter();
  else
    event.do_skip ? box->quick_exit() : box->exit();
  timed_hold(event, ms);
}

void narrate(Event& event, const CommandArguments& args, const FlagSet& flags) {
  std::shared_ptr<NarrationDialogue> box = narration_box(event);
  if (!box) {
    command_failed("overworld_speak", "Not currently in overworld narration mode");
    return;
  }
  auto& listeners = event.functions_listening_for_input;
  if (std::none_of(listeners.begin(), listeners.end(), [](const auto& entry) { return entry.first == kListenerName; }))
    listeners.emplace_back(std::string(kListenerName), [box](std::string_view button) { box->hurry_up(button); });
  box->push_text(args.text("speaker"), args.text("string"));
  if (flags.contains("no_block") || event.do_skip) return;
  event.state = EventRunState::blocked;
  event.should_remain_blocked.emplace_back([box] { return !box->finished(); });
}

}  // namespace

void register_narration_commands(EventCommandCatalog& catalog) {
  catalog.add("toggle_narration_mode", toggle_narration_mode);
  catalog.add("narrate", narrate);
}

}  // namespace qv
