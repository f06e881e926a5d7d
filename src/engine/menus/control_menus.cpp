/*
 * Supplies the rows of the options screen and draws its two lists. The table functions give
 * settings, keys and icons in row order, and make_config_row picks a widget for each setting.
 * Controls builds, scrolls and draws the rows, while Config replaces only how they are built and
 * passes moves to the current one. The base list `options` owns the rows; rows_ and config_rows_
 * hold plain pointers to the same objects, so these lists must be cleared and refilled together
 * and in the same order.
 */
#include "engine/menus/control_menus.h"

#include <algorithm>

#include "engine/graphics/help/help_dialog.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/platform/surface_ops.h"

namespace qv::menus {

namespace {

constexpr int SCREEN_W = 240;
constexpr int SCREEN_H = 160;
constexpr int ICON_SIZE = 16;
constexpr int ROW_H = 16;
constexpr int RECT_X = 4;
constexpr int RECT_TOP = 38;
constexpr std::size_t CHOICE_ROOM = 16;

// The element type fixes the type of all the values: the 0 and 1 among the volumes are stored from
// doubles, like 0.25.
template <typename T>
std::vector<Value> values_of(std::initializer_list<T> list) {
  std::vector<Value> values;
  values.reserve(list.size());
  for (const T& item : list) values.emplace_back(item);
  return values;
}
std::vector<Value> numbers(std::initializer_list<double> list) { return values_of(list); }
std::vector<Value> wholes(std::initializer_list<int> list) { return values_of(list); }
std::vector<Value> words(std::initializer_list<const char*> list) { return values_of(list); }

// The value list stays empty; make_config_row goes by the flag instead.
ConfigEntry yes_no(std::string_view key, int icon) { return {key, {}, icon, true}; }

}  // namespace

// The last number is the icon's cell on the sheet, not the row's position, so settings may share
// one: both hp_map rows use 10.
std::vector<ConfigEntry> settings_table() {
  const std::vector<Value> volumes = numbers({0, 0.01, 0.02, 0.03, 0.0625, 0.125, 0.25, 0.5, 1});
  return {
      {setting::animation.name, words({"Always", "Your Turn", "Combat Only", "Never"}), 0},
      {setting::screen_size.name, wholes({1, 2, 3, 4, 5, 6}), 18},
      yes_no(setting::display_fps.name, 2),
      yes_no(setting::battle_bg.name, 17),
      {setting::unit_speed.name, wholes({165, 150, 135, 120, 105, 90, 75, 60, 45, 30, 15}), 1},
      {setting::text_speed.name, wholes({150, 112, 80, 64, 50, 32, 15, 8, 3, 0}), 2},
      yes_no(setting::mouse.name, 19),
      yes_no(setting::show_terrain.name, 7),
      yes_no(setting::show_objective.name, 6),
      yes_no(setting::autocursor.name, 13),
      {setting::hp_map_team.name, words({"All", "Ally", "Enemy"}), 10},
      {setting::hp_map_cull.name, words({"None", "Wounded", "All"}), 10},
      {setting::music_volume.name, volumes, 15},
      {setting::sound_volume.name, volumes, 16},
      yes_no(setting::talk_boop.name, 16),
      yes_no(setting::show_bounds.name, 7),
      {setting::grid_opacity.name, wholes({0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255}), 7},
      yes_no(setting::autoend_turn.name, 14),
      yes_no(setting::confirm_end.name, 14),
      yes_no(setting::display_hints.name, 3),
  };
}

// Icon 18 is cut at y = 16 * 18 = 288. Without a sheet the result still has one empty surface per
// entry, so icons and rows keep matching by index.
std::vector<Surface> settings_icons(SpriteDict& sprites, const std::vector<ConfigEntry>& entries) {
  const Surface sheet = sprites.get("settings_icons", "");
  std::vector<Surface> icons;
  icons.reserve(entries.size());
  for (const ConfigEntry& entry : entries)
    icons.push_back(sheet.empty() ? Surface()
                                  : cut_picture(sheet, {0, ICON_SIZE * entry.icon, ICON_SIZE, ICON_SIZE}));
  return icons;
}

std::vector<Surface> key_icons(SpriteDict& sprites) {
  const Surface sheet = sprites.get("buttons", "");
  std::vector<Surface> icons;
  icons.reserve(KEY_ROWS.size());
  for (const ControlEntry& entry : KEY_ROWS) icons.push_back(sheet.empty() ? Surface() : cut_picture(sheet, entry.icon));
  return icons;
}

// The same order as key_icons(), so a name and its icon share an index.
std::vector<std::string> key_row_names() {
  std::vector<std::string> names;
  for (const ControlEntry& entry : KEY_ROWS) names.emplace_back(entry.key.name);
  return names;
}

// The order of the tests matters: screen_size holds numbers too, so it must be caught before the
// slider test.
std::unique_ptr<menu_options::ConfigOption> make_config_row(int index, const ConfigEntry& entry, Surface icon) {
  using namespace menu_options;
  std::string key(entry.key);
  if (entry.yes_no) return std::make_unique<BoolOption>(index, key, std::move(icon));
  if (entry.key == setting::screen_size.name)
    return std::make_unique<ScreenSizeOption>(index, key, entry.values, std::move(icon));
  // Only the first value is looked at, so a setting's values should all be of one type.
  if (!entry.values.empty() && entry.values.front().is_number())
    return std::make_unique<SliderOption>(index, key, entry.values, std::move(icon));
  // The length is measured in bytes after translation. Untranslated, "None Wounded All" is exactly
  // 16 and stays a SimpleOption, while the 34 of "Always Your Turn Combat Only Never" make a
  // ChoiceOption.
  std::string joined;
  for (const Value& value : entry.values) joined += (joined.empty() ? "" : " ") + translate(value.str());
  if (joined.size() > CHOICE_ROOM) return std::make_unique<ChoiceOption>(index, key, entry.values, std::move(icon));
  return std::make_unique<SimpleOption>(index, key, entry.values, std::move(icon));
}

// Leaves the rows unbuilt. A virtual call made while Controls is being constructed would not reach
// Config's create_options, so each public constructor builds its own rows.
Controls::Controls(GameState& game, std::shared_ptr<UnitObject> menu_owner, std::optional<std::string> window,
                   std::vector<Surface> icons, NoRows)
    : Simple(game, std::move(menu_owner), MenuPlacement::center(), std::move(window)), icons_(std::move(icons)) {
  set_limit(VISIBLE_ROWS);
}

Controls::Controls(GameState& game, std::shared_ptr<UnitObject> menu_owner, std::vector<std::string> keys,
                   std::optional<std::string> window, std::vector<Surface> icons, const std::vector<std::string>* info)
    : Controls(game, std::move(menu_owner), std::move(window), std::move(icons), NoRows{}) {
  MenuValues values(keys.begin(), keys.end());
  create_options(values, info);
}

// An icon list shorter than the rows gives the remaining rows an empty surface.
Surface Controls::icon_at(std::size_t i) const { return i < icons_.size() ? icons_[i] : Surface(); }

// The row's idx selects its help text, and a row past the end of `info` gets no help box. The
// plain pointer is taken before the move and stays valid, since only ownership passes to
// `options`.
void Controls::add_row(std::unique_ptr<menu_options::SettingsRow> row, const std::vector<std::string>* info) {
  const auto i = static_cast<std::size_t>(row->idx);
  if (info && i < info->size()) row->help_box = std::make_unique<HelpDialog>((*info)[i]);
  rows_.push_back(row.get());
  options.push_back(std::move(row));
}

// Clearing `options` destroys the rows, so the pointers in rows_ have to go with them. A value
// that is no string still makes a row, with an empty key, so that the indices stay in step.
void Controls::create_options(const MenuValues& values, const std::vector<std::string>* info) {
  options.clear();
  rows_.clear();
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string* key = std::get_if<std::string>(&values[i]);
    add_row(std::make_unique<menu_options::ControlOption>(static_cast<int>(i), key ? *key : std::string(), icon_at(i)),
            info);
  }
}

std::string Controls::current_key() const {
  const MenuValue value = get_current();
  const std::string* key = std::get_if<std::string>(&value);
  return key ? *key : std::string();
}

// For the 224 x 104 window: x = (240 - 224) / 2 = 8 and y = (160 - 104) / 2 + 8 = 36.
engine::Point Controls::corner() const {
  return {(SCREEN_W - get_menu_width()) / 2, (SCREEN_H - get_menu_height()) / 2 + 8};
}

Surface& Controls::draw(Surface& surf, bool awaiting_key) {
  const engine::Point at = corner();
  // The window picture is cached and made again only when the menu's size changes; a change of
  // background alone does not refresh it.
  if (window_.get_width() != get_menu_width() || window_.get_height() != get_menu_height())
    window_ = image_mods::make_translucent(
        create_base_surf(get_menu_width(), get_menu_height(), background.value_or("menu_bg_base")), 0.1);
  engine::blit(surf, window_, at);
  if (num_options() > limit) draw_scroll_bar(surf, at);
  const int last = std::min(num_options(), scroll + limit);
  for (int i = scroll; i < last; ++i) {
    // Rows are placed relative to the scroll: with the window at y = 36 and scroll 3, row 5 is
    // drawn at 36 + 4 + 16 * 2 = 72.
    const int top = at.y + 4 + ROW_H * (i - scroll);
    const int left = at.x - 4;
    // A menu that takes no input shows neither the cursor nor an active row.
    const bool active = i == current_index && takes_input;
    rows_[static_cast<std::size_t>(i)]->draw(surf, left, top, active, awaiting_key);
    if (active) cursor.draw(surf, left + 8, top);
  }
  return surf;
}

// Covers the visible rows only, each paired with its index in the whole list rather than its place
// on screen.
std::vector<RowRect> Controls::get_rects() const {
  std::vector<RowRect> rects;
  const int last = std::min(num_options(), scroll + limit);
  for (int i = scroll; i < last; ++i) {
    const menu_options::MenuRow& row = option(i);
    rects.push_back({i, {RECT_X, RECT_TOP + ROW_H * (i - scroll), row.width(), row.height()}});
  }
  return rects;
}

// entries_ is set before the body runs, and create_options reads it from there, so the value list
// passed is empty.
Config::Config(GameState& game, std::shared_ptr<UnitObject> menu_owner, std::vector<ConfigEntry> entries,
               std::optional<std::string> window, std::vector<Surface> icons, const std::vector<std::string>* info)
    : Controls(game, std::move(menu_owner), std::move(window), std::move(icons), NoRows{}),
      entries_(std::move(entries)) {
  create_options({}, info);
}

// The values argument is ignored. config_rows_ keeps each row under its ConfigOption type, so that
// moves can be forwarded without a cast.
void Config::create_options(const MenuValues&, const std::vector<std::string>* info) {
  options.clear();
  rows_.clear();
  config_rows_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    auto row = make_config_row(static_cast<int>(i), entries_[i], icon_at(i));
    config_rows_.push_back(row.get());
    add_row(std::move(row), info);
  }
}

// The empty check must come first: with no rows the upper bound would be -1, below the lower one,
// which std::clamp does not allow.
menu_options::ConfigOption* Config::current_row() const {
  if (config_rows_.empty()) return nullptr;
  return config_rows_[static_cast<std::size_t>(std::clamp(current_index, 0, num_options() - 1))];
}

// Like the other two moves, does nothing when the list has no rows.
void Config::move_left() {
  if (auto* row = current_row()) row->move_left();
}

void Config::move_right() {
  if (auto* row = current_row()) row->move_right();
}

void Config::move_next() {
  if (auto* row = current_row()) row->move_next();
}

}  // namespace qv::menus
