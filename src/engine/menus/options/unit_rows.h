#pragma once
// The unit rows of the classic menus and tables: the unit's map sprite
// 20 pixels left of and 25 above the row's corner, then its name; in the
// deployment modes the name takes the deployment colours. The database
// unit row draws its class's sprite in player colours.

#include <memory>
#include <optional>
#include <string>

#include "engine/menus/options/text_rows.h"

namespace qv {
class GameState;
}

namespace qv::menu_options {

class UnitOption : public BasicOption {
 public:
  UnitOption(GameState& game, int index, std::shared_ptr<UnitObject> unit);
  MenuValue get() const override { return unit_; }
  void set_text(const std::string&) override {}
  int width() const override { return 64; }
  void draw(Surface& surf, int x, int y) override;
  // The strip over the row's own width, whatever the menu's.
  void draw_highlight(Surface& surf, SpriteDict& sprites, int x, int y, int menu_width) override;

  // Greyed when ignored; its colour; in "position" and "prep_manage":
  // "red" for a blacklisted or worn-out unit, "grey" off the map, "green"
  // placed by the level or required; else the default.
  ColorName get_color() const;
  virtual void draw_map_sprite(Surface& surf, int x, int y, bool highlight = false);
  void draw_text(Surface& surf, int x, int y);

  void set_unit(std::shared_ptr<UnitObject> unit);
  void set_mode(std::optional<std::string> table_mode) { mode = std::move(table_mode); }

  std::optional<std::string> mode;

 protected:
  // The unit is neither on the map nor carried by a unit that is.
  bool off_map() const;

  GameState& game_;
  std::shared_ptr<UnitObject> unit_;
};

class UnitPrefabOption : public UnitOption {
 public:
  UnitPrefabOption(GameState& game, int index, const UnitPrefab& prefab);
  MenuValue get() const override { return prefab_; }
  void draw_map_sprite(Surface& surf, int x, int y, bool highlight = false) override;

 private:
  const UnitPrefab* prefab_;
};

}  // namespace qv::menu_options
