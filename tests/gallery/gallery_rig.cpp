/*
 * Drives the demo through the input manager and the state machine, much as a player would. Input
 * goes through step, which leaves the drawn surface in picture; rest, tap and taps repeat it, and
 * reach steps until a screen has settled. The scene openers put a known game and stack of screens
 * in place first, so a recipe calls one of them before pressing buttons. SetUp hooks the rig's
 * recorder into process-wide drawing seams, and TearDown has to unhook it.
 */
#include "gallery/gallery_rig.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "engine/core/input_manager.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/menus/simple_menu.h"
#include "engine/platform/platform_seams.h"
#include "engine/platform/raw_event.h"
#include "events/event_manager.h"
#include "harness/replay_source.h"
#include "engine/graphics/graphics_seams.h"
#include "road/road_steps.h"

namespace qv::gallery {

void GalleryRig::SetUp() {
  CommandTest::SetUp();
  get_input_manager().update();
  get_input_manager().reset_keys_pressed();
  std::filesystem::create_directories("saves");
  settings().set(setting::debug, 0);
  recorder_.set_screen(surface);
  graphics_seams().text_layout_recorder = &recorder_;
  // The observer captures this rig, and the seam above holds a bare pointer to its recorder, so
  // neither may outlive the rig.
  engine::platform_seams().blit_observer = [this](const Surface& dest, const Surface& source, engine::Point pos,
                                                  std::optional<engine::Rect> area, int blend) {
    recorder_.blitted(dest, source, pos, area, blend);
  };
}

// The hooks go before the base class tears down, so nothing drawn or released there reaches the
// recorder.
void GalleryRig::TearDown() {
  graphics_seams().text_layout_recorder = nullptr;
  engine::platform_seams().blit_observer = nullptr;
  CommandTest::TearDown();
}

void GalleryRig::step(const std::string& button) {
  EventFixture::frame(16);
  std::vector<engine::RawEvent> down;
  if (!button.empty()) down.push_back(engine::RawEvent::key_down(test::bound_key(button)));
  const std::string event = get_input_manager().process_input(down).value_or("");
  StateMachine::UpdateResult result = g.state().update(event, surface);
  // A state may ask to be updated again within the same frame. The repeats carry no event, so one
  // press is not handled twice, and the cap of 50 stops screens that keep asking.
  for (int i = 0; result.repeat && i < 50; ++i) result = g.state().update({}, surface);
  picture = result.surface;
  // Releasing the key here lets the next step with the same button count as a new press.
  if (!button.empty()) get_input_manager().process_input({engine::RawEvent::key_up(test::bound_key(button))});
}

void GalleryRig::rest(int frames) {
  for (int i = 0; i < frames; ++i) step();
}

void GalleryRig::tap(const std::string& button, int after) {
  step(button);
  rest(after);
}

void GalleryRig::taps(const std::string& button, int count, int after) {
  for (int i = 0; i < count; ++i) tap(button, after);
}

void GalleryRig::reach(const std::string& name, const std::function<bool()>& ready, int limit) {
  // What the screens before this one drew into pictures of their own is
  // not on the screen reached; what this one draws on its way in is.
  recorder_.clear();
  const auto there = [&] {
    const State* top = g.state().current_state();
    return top && top->name() == name && top->processed && g.state().temp_state().empty() && road::at_rest() &&
           (!ready || ready());
  };
  // Takes no step when the screen is already there. The check is repeated after the loop because
  // the last allowed step may be the one that arrives.
  for (int i = 0; i < limit && !there(); ++i) step();
  if (!there())
    throw std::runtime_error("\"" + name + "\" did not come to rest on top; the top is " +
                             g.state().current().value_or("nothing"));
  rest(4);
}

void GalleryRig::pick(const std::string& entry) {
  const menus::Simple* menu = road::top_menu();
  if (!menu) throw std::runtime_error("the top screen has no menu to choose \"" + entry + "\" from");
  const std::vector<std::string> rows = road::menu_entries(*menu);
  const auto found = std::find(rows.begin(), rows.end(), entry);
  if (found == rows.end()) {
    std::string listed;
    for (const std::string& row : rows) listed += " \"" + row + "\"";
    throw std::runtime_error("the top menu lists no \"" + entry + "\" but" + listed);
  }
  const int row = static_cast<int>(found - rows.begin());
  // The direction is chosen afresh from the cursor's place before each press, and 40 presses bound
  // the search. If several rows show the same text, the first is the target.
  for (int i = 0; i < 40 && menu->get_current_index() != row; ++i)
    tap(menu->get_current_index() < row ? "DOWN" : "UP", 6);
  if (menu->get_current_index() != row) throw std::runtime_error("the menu's cursor does not reach \"" + entry + "\"");
  tap("SELECT", 4);
}

void GalleryRig::title() {
  g.clear();
  g.load_states({"title_start"});
  reach("title_start", {}, 200);
  rest(60);
}

void GalleryRig::title_menu() {
  title();
  tap("START", 2);
  reach("title_main");
}

test::RecordingEvents& GalleryRig::map() {
  test::RecordingEvents& events = prologue({"free"});
  rest(30);
  return events;
}

test::RecordingEvents& GalleryRig::chapter_one() {
  g.clear();
  g.build_new();
  g.start_level("1");
  auto owned = std::make_unique<test::RecordingEvents>();
  // The reference stays good after the move below, since moving a unique_ptr does not move its
  // object. It ends when the game's events are next replaced.
  test::RecordingEvents& recording = *owned;
  g.events = std::move(owned);
  g.phase->current = 0;
  return recording;
}

void GalleryRig::open(const std::vector<std::string>& names, int frames) {
  g.load_states(names);
  frame();
  run_while_top("transition_in");
  rest(frames);
}

void GalleryRig::run_event(const std::string& script) { make(script)->update(); }

void GalleryRig::play_event(const std::string& script) {
  // The Prologue as the program starts it, with the wired level view and
  // event manager (so the screens an event opens draw over the map), and
  // none of the demo's own events.
  db().events.restore(Value::list());
  g.clear();
  g.build_new();
  g.start_level("0");
  g.load_states({"free"});
  g.phase->current = 0;
  rest(4);
  auto* manager = dynamic_cast<EventManager*>(g.events.get());
  if (!manager) throw std::runtime_error("the level started without the wired event manager");
  manager->_add_event_from_script("Gallery", script, generic_trigger());
  rest(2);
}

}  // namespace qv::gallery
