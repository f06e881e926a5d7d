#pragma once
// A unit info screen over the demo's Prologue: opening it on a unit (with
// an optional scroll list), stepping frames with a button, finishing a
// slide and drawing.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/state_machine.h"
#include "utilities/cosmetic_random.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/map/level_view_factory.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/raw_event.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/info/info_scroll_list.h"
#include "engine/screens/screen_fixture.h"

namespace qv::test {

template <typename Screen>
class InfoScreenTest : public ScreenTest {
 protected:
  using Names = std::vector<std::string>;

  void SetUp() override {
    for (const char* sfx :
         {"Status_Character", "Status_Page_Change", "Info In", "Info Out", "Select 3", "Select 4", "Select 6"})
      rig.resources->add_sfx(sfx);
    ScreenTest::SetUp();
    load_fonts();
    seed_cosmetic_random(56);
    install_controller_factory(std::make_unique<LevelViewFactory>());
    g.start_level("0");
  }
  void TearDown() override {
    screen.reset();
    ScreenTest::TearDown();
  }

  Screen& open(const std::string& nid, Value scroll_units = Value()) {
    g.memory().set_item("current_unit", g.get_unit(nid)->memo_key());
    g.memory().set_item("scroll_units", std::move(scroll_units));
    screen = std::make_unique<Screen>("info_menu", g);
    EXPECT_EQ(screen->start(), HookResult::Repeat) << "the screen fades in first";
    g.state().process_temp_state();
    screen->begin();
    draw();
    return *screen;
  }
  // One frame: the button (a direction is pressed for this frame and let
  // go the next), then the update.
  void step(const std::string& button = {}) {
    const SDL_Keycode key = button == "UP"      ? SDLK_UP
                            : button == "DOWN"  ? SDLK_DOWN
                            : button == "LEFT"  ? SDLK_LEFT
                            : button == "RIGHT" ? SDLK_RIGHT
                                                : 0;
    frame(16, key ? std::vector<engine::RawEvent>{engine::RawEvent::key_down(key)} : std::vector<engine::RawEvent>{});
    screen->take_input(key ? std::string() : button);
    screen->update();
    if (key) frame(0, {engine::RawEvent::key_up(key)});
  }
  // Steps until the slide ends (at most 20 frames); the frames stepped.
  int finish_slide() {
    int frames = 0;
    while (screen->transition() && frames < 20) {
      step();
      ++frames;
    }
    return frames;
  }
  Surface draw() {
    Surface surf = engine::create_surface({240, 160}, false);
    return screen->draw(surf);
  }
  std::string shown() const { return screen->unit()->nid; }
  static Value list_of(const Names& nids) {
    std::vector<Value> entries;
    for (const std::string& nid : nids) entries.emplace_back(nid);
    return Value::list(std::move(entries));
  }
  static Names nids(const UnitList& units) {
    Names out;
    for (const auto& unit : units) out.push_back(unit->nid);
    return out;
  }

  std::unique_ptr<Screen> screen;
};

}  // namespace qv::test
