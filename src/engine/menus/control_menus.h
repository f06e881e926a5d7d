#pragma once
// The two lists of the options screen: Controls, one row per logical
// button showing its key, and Config, one row per player setting. Both are
// centred 224x104 windows of six visible rows at (8, 36); Config forwards
// LEFT, RIGHT and SELECT to its current row.
//
// The tables below are the screen's content: the 20 settings the player
// may change and the 9 key bindings, in row order.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/settings.h"
#include "engine/menus/options/setting_rows.h"
#include "engine/menus/simple_menu.h"

namespace qv {
class SpriteDict;
struct Services;
}

namespace qv::menus {

// One setting row: its key, its values in order (none for a yes/no
// switch) and its icon's place on the sheet "settings_icons".
struct ConfigEntry {
  std::string_view key;
  std::vector<Value> values;
  int icon = 0;
  bool yes_no = false;
};

// One key row: the binding's setting key and its icon's rectangle on the
// sheet "buttons".
struct ControlEntry {
  SettingKey<std::int64_t> key;
  engine::Rect icon;
};

// The 20 settings of the options screen, in row order.
std::vector<ConfigEntry> settings_table();
// The 9 key bindings, in row order (START last).
inline constexpr std::array<ControlEntry, 9> KEY_ROWS = {{
    {setting::key_SELECT, {0, 66, 14, 13}},
    {setting::key_BACK, {0, 82, 14, 13}},
    {setting::key_INFO, {1, 149, 16, 9}},
    {setting::key_AUX, {1, 133, 16, 9}},
    {setting::key_LEFT, {1, 4, 13, 12}},
    {setting::key_RIGHT, {1, 19, 13, 12}},
    {setting::key_UP, {1, 50, 12, 13}},
    {setting::key_DOWN, {1, 34, 12, 13}},
    {setting::key_START, {0, 165, 33, 9}},
}};

// The icons of the tables: 16x16 cells of "settings_icons" at (0, 16 i),
// and rectangles of "buttons".
std::vector<Surface> settings_icons(SpriteDict& sprites, const std::vector<ConfigEntry>& entries);
std::vector<Surface> key_icons(SpriteDict& sprites);
// The setting keys of the key rows.
std::vector<std::string> key_row_names();

// The row class for a setting: a switch is a BoolOption, `screen_size` a
// ScreenSizeOption, numbers a SliderOption, values whose translations
// joined by spaces pass 16 characters a ChoiceOption, else a SimpleOption.
std::unique_ptr<menu_options::ConfigOption> make_config_row(const Services& services, int index, const ConfigEntry& entry,
                                                            Surface icon);

class Controls : public Simple {
 public:
  static constexpr int VISIBLE_ROWS = (160 - 64) / 16;

  Controls(GameState& game, std::shared_ptr<UnitObject> owner, std::vector<std::string> keys,
           std::optional<std::string> background, std::vector<Surface> icons,
           const std::vector<std::string>* info = nullptr);

  void create_options(const MenuValues& values, const std::vector<std::string>* info = nullptr) override;
  virtual void move_left() {}
  virtual void move_right() {}
  virtual void move_next() {}

  // The window's top-left corner: centred, 8 pixels below the middle.
  engine::Point corner() const;
  Surface& draw(Surface& surf) override { return draw(surf, false); }
  Surface& draw(Surface& surf, bool awaiting_key);
  std::vector<RowRect> get_rects() const override;

  // The current row's setting key.
  std::string current_key() const;

 protected:
  struct NoRows {};
  Controls(GameState& game, std::shared_ptr<UnitObject> owner, std::optional<std::string> background,
           std::vector<Surface> icons, NoRows);
  Surface icon_at(std::size_t i) const;
  void add_row(std::unique_ptr<menu_options::SettingsRow> row, const std::vector<std::string>* info);

  std::vector<Surface> icons_;
  std::vector<menu_options::SettingsRow*> rows_;

 private:
  // The translucent window, made at the first draw of its size.
  Surface window_;
};

class Config : public Controls {
 public:
  Config(GameState& game, std::shared_ptr<UnitObject> owner, std::vector<ConfigEntry> entries,
         std::optional<std::string> background, std::vector<Surface> icons,
         const std::vector<std::string>* info = nullptr);

  void create_options(const MenuValues& values, const std::vector<std::string>* info = nullptr) override;
  void move_left() override;
  void move_right() override;
  void move_next() override;

  menu_options::ConfigOption* current_row() const;

 private:
  std::vector<ConfigEntry> entries_;
  std::vector<menu_options::ConfigOption*> config_rows_;
};

}  // namespace qv::menus
