#pragma once
// A small level over the demo's database with a hand-stepped clock and
// scripted input (the map overlay fixture), plus helpers to make units,
// items and plain text menus.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/component_system/item_system.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/graphics/text/text_render.h"
#include "engine/rules/item_funcs.h"
#include "engine/map/map_overlay_fixture.h"
#include "engine/menus/choice_menu.h"
#include "engine/menus/menu_value.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"

namespace qv::test {

class MenuTest : public MapOverlayTest {
 protected:
  void SetUp() override {
    MapOverlayTest::SetUp();
    open(std::vector<std::string>(10, std::string(15, '.')));
  }

  // The engine's own images, loaded afresh.
  static void load_engine_sprites() {
    sprites().reset();
    sprites().load_sprites(source_dir() / "assets" / "sprites");
    sprites().load_images();
  }

  // The demo's resources and its fonts, for measuring text.
  static void load_demo_fonts() {
    resource_seams().image_loader = &load_slot_image;
    resources().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    load_fonts();
  }

  // "0", "1", ... as the values of a menu.
  static MenuValues texts(int count) {
    MenuValues values;
    for (int i = 0; i < count; ++i) values.emplace_back(std::to_string(i));
    return values;
  }

  std::unique_ptr<menus::Choice> choice(int count, int limit = 1000) {
    auto menu = std::make_unique<menus::Choice>(g, nullptr, texts(count));
    menu->set_limit(limit);
    return menu;
  }

  // An item of those (component nid, value) pairs with the data entries,
  // carried by the unit when one is given.
  std::shared_ptr<ItemObject> make_item(const std::string& name, std::vector<std::pair<std::string, Value>> parts,
                                        UnitObject* holder = nullptr) {
    std::vector<std::shared_ptr<ItemComponent>> components;
    for (const auto& [component, value] : parts)
      components.push_back(
          std::static_pointer_cast<ItemComponent>(get_item_components().find(component)->make(value)));
    auto made = std::make_shared<ItemObject>(name, name, "", std::nullopt, Point{}, Data<ItemComponent>(components));
    made->point_components_at(made.get());
    item_system::init(*made);
    g.register_item(made);
    if (holder) holder->add_item(made);
    g.on_alter_game_state();
    return made;
  }
};

}  // namespace qv::test
