/*
 * Draws the rows of the options screen and turns moves into changes of the player settings. A row
 * keeps no copy of its setting: `text` is the key, each draw or move reads the current value
 * through it, and a move writes the new one back at once. The list-based rows find the stored
 * value among their allowed values and step from there, while the switch writes 1 or 0 directly.
 * The screen size row additionally rebuilds the window after storing, and the choice row animates
 * arrows that exist only once it has been drawn.
 */
#include "engine/menus/options/setting_rows.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/settings.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/menu_cursor.h"
#include "engine/platform/events.h"
#include "engine/platform/surface_ops.h"
#include "engine/platform/window.h"
#include "utilities/logging.h"

namespace qv::menu_options {

namespace {

constexpr int VALUE_X = 112;
constexpr int CHOICE_CENTER_X = 164;
constexpr int RIGHT_ARROW_X = 208;
constexpr int CURSOR_ROOM = 6;
// The value column of a row of named values: from VALUE_X to the right
// arrow's far edge.
constexpr int VALUES_ROOM = RIGHT_ARROW_X + 8 - VALUE_X;
constexpr int VALUE_SPACES = 4;
constexpr int LOGICAL_W = 240;
constexpr int LOGICAL_H = 160;
constexpr int MAX_SCALE = 5;

// The translation with "_" as spaces, first letter upper case, the rest
// lower case.
std::string config_label(const std::string& key) {
  // The casts to unsigned char are needed because tolower and toupper are undefined for negative
  // char values, which bytes outside ASCII can be.
  std::string label = translate(key);
  for (char& c : label) c = c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!label.empty()) label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
  return label;
}

// Numbers compare by value (a stored 1.0 is the listed 1); texts by text.
bool same_value(const Value& a, const Value& b) {
  if (a.is_number() && b.is_number()) return a.as_number() == b.as_number();
  return a.str() == b.str();
}

}  // namespace

SettingsRow::SettingsRow(const Services& services, int index, std::string name, Surface row_icon)
    : BasicOption(index, std::move(name)), icon(std::move(row_icon)), services_(services) {}

ControlOption::ControlOption(const Services& services, int index, std::string name, Surface row_icon)
    : SettingsRow(services, index, std::move(name), std::move(row_icon)) {}

// A binding that is not stored as an integer gives an empty name, so the row shows its label
// alone.
std::string ControlOption::key_name() const {
  const Value code = services_.settings().value_of(text);
  return code.is_int() ? engine::get_key_name(static_cast<std::int32_t>(code.as_int())) : std::string();
}

void ControlOption::draw(Surface& surf, int x, int y, bool active, bool awaiting_key) {
  // Centres the icon whatever its size: a 16 by 16 icon lands at (x + 24, y).
  if (!icon.empty()) engine::blit(surf, icon, {x + 32 - icon.get_width() / 2, y + 8 - icon.get_height() / 2});
  // The screen's waiting state is handed to the row together with its active flag; both must hold,
  // or rows that are not being rebound would turn yellow too.
  const bool waiting = active && awaiting_key;
  render_text(surf, {"text"}, {display_text}, {waiting ? "yellow" : ""}, {x + 56, y});
  render_text(surf, {"text"}, {key_name()}, {waiting ? "yellow" : "blue"}, {x + 128, y});
}

ConfigOption::ConfigOption(const Services& services, int index, std::string name, std::vector<Value> row_values,
                           Surface row_icon)
    : SettingsRow(services, index, std::move(name), std::move(row_icon)), values(std::move(row_values)) {
  // Replaces the plain translation set by the base constructor. `text` must stay the untouched
  // key, since the settings are read and written through it.
  display_text = config_label(text);
}

Value ConfigOption::get_value() const { return services_.settings().value_of(text); }

// The first match wins, so a value listed twice is found at its earlier place.
std::optional<std::size_t> ConfigOption::value_index() const {
  const Value current = get_value();
  for (std::size_t i = 0; i < values.size(); ++i)
    if (same_value(values[i], current)) return i;
  return std::nullopt;
}

void ConfigOption::store(const Value& value) { services_.settings().set_value(text, value); }

// With four values, going on from index 3 wraps to (3 + 1 + 4) % 4 = 0 or stays at 3 without
// `wrap`. Adding n before the remainder keeps a step back from index 0 positive: (0 - 1 + 4) % 4 =
// 3. An empty list changes nothing.
void ConfigOption::step(int delta, bool wrap) {
  if (values.empty()) return;
  const int n = static_cast<int>(values.size());
  const std::optional<std::size_t> at = value_index();
  int next;
  if (!at) next = delta < 0 ? 0 : n - 1;
  else if (wrap) next = (static_cast<int>(*at) + delta + n) % n;
  else next = std::clamp(static_cast<int>(*at) + delta, 0, n - 1);
  store(values[static_cast<std::size_t>(next)]);
}

void ConfigOption::draw(Surface& surf, int x, int y, bool, bool) {
  if (!icon.empty()) engine::blit(surf, icon, {x + 16, y});
  render_text(surf, {"text"}, {display_text}, {""}, {x + 32, y});
}

// Listed values are spaced evenly whatever their size: in 1, 2, 5 the value 2 sits at 1 / 2 = 0.5.
// A stored 3 is not listed and goes by its amount instead, (3 - 1) / (5 - 1) = 0.5.
double SliderOption::fraction() const {
  if (values.size() < 2) return 0;
  if (const std::optional<std::size_t> at = value_index())
    return static_cast<double>(*at) / static_cast<double>(values.size() - 1);
  const Value current = get_value();
  const double first = values.front().as_number();
  const double last = values.back().as_number();
  // Equal ends would divide by zero, and a text has no place on the bar; both put the cursor at
  // the start.
  if (!current.is_number() || first == last) return 0;
  return (current.as_number() - first) / (last - first);
}

void SliderOption::draw(Surface& surf, int x, int y, bool active, bool awaiting_key) {
  ConfigOption::draw(surf, x, y, active, awaiting_key);
  // Advances once per draw, active or not, so the bobbing follows the drawing rate; the remainder
  // keeps it a valid index into HAND_BOB.
  counter = (counter + 1) % static_cast<int>(menus::HAND_BOB.size());
  const Surface bar = services_.sprites().get("health_bar_bg", "");
  if (bar.empty()) return;
  engine::blit(surf, bar, {x + VALUE_X, y + 4});
  const Surface knob = services_.sprites().get("slider_cursor", "");
  if (knob.empty()) return;
  const int bob = active ? menus::HAND_BOB[static_cast<std::size_t>(counter)] / 2 - 1 : 0;
  // The bar's width less CURSOR_ROOM is the cursor's travel: on a 66 pixel bar, fraction 0.5 puts
  // it 30 pixels along.
  const int along = static_cast<int>(fraction() * (bar.get_width() - CURSOR_ROOM));
  engine::blit(surf, knob, {x + VALUE_X + along, y + 4 + bob});
}

// The base move stores the new value first; rebuild_display reads it back from the settings, so
// the order matters.
void ScreenSizeOption::move_left() {
  SliderOption::move_left();
  rebuild_display();
}

void ScreenSizeOption::move_right() {
  SliderOption::move_right();
  rebuild_display();
}

void ScreenSizeOption::move_next() {
  SliderOption::move_next();
  rebuild_display();
}

// A stored 4 gives a 960 by 640 window. With a list ending in 6, a stored 6 is clamped to scale 5,
// 1200 by 800, and also turns full screen on. Full screen depends on matching the list's last
// value, not on the number 6, so changing the list moves it. A stored text counts as size 1.
void ScreenSizeOption::rebuild_display() {
  const Value stored = get_value();
  const std::int64_t size = stored.is_number() ? static_cast<std::int64_t>(stored.as_number()) : 1;
  const std::int64_t scale = std::clamp<std::int64_t>(size, 1, MAX_SCALE);
  const bool full = !values.empty() && same_value(values.back(), stored);
  services_.settings().set(setting::fullscreen, full ? 1 : 0);
  const engine::Size window{LOGICAL_W * static_cast<int>(scale), LOGICAL_H * static_cast<int>(scale)};
  try {
    engine::build_display(window);
  } catch (const engine::PlatformError& error) {
    // No window at all: the setting keeps the choice; the frame loop finds
    // out on its own.
    QV_ERROR("Cannot rebuild the window at {}x{}: {}", window.w, window.h, error.what());
  }
}

ChoiceOption::ChoiceOption(const Services& services, int index, std::string name, std::vector<Value> row_values,
                           Surface row_icon)
    : ConfigOption(services, index, std::move(name), std::move(row_values), std::move(row_icon)) {}

// Before the first draw there is no arrow to pulse, so the move is remembered and place_arrows
// plays it later.
void ChoiceOption::move_left() {
  step(-1, true);
  if (left_arrow_) left_arrow_->pulse();
  else pulse_left_ = true;
}

void ChoiceOption::move_right() {
  step(1, true);
  if (right_arrow_) right_arrow_->pulse();
  else pulse_right_ = true;
}

// Builds new arrows only when the row has moved. Doing it on every draw would replace the arrow
// objects each frame and lose a pulse under way.
void ChoiceOption::place_arrows(int x, int y) {
  if (arrows_at_ == engine::Point{x, y}) return;
  arrows_at_ = {x, y};
  left_arrow_.emplace(widgets::ArrowDirection::LEFT, Point{x + VALUE_X, y}, 0.0);
  right_arrow_.emplace(widgets::ArrowDirection::RIGHT, Point{x + RIGHT_ARROW_X, y}, 0.5);
  // Reading and clearing the flag in one step makes a remembered pulse play once, not again at the
  // next move of the row.
  if (std::exchange(pulse_left_, false)) left_arrow_->pulse();
  if (std::exchange(pulse_right_, false)) right_arrow_->pulse();
}

void ChoiceOption::draw(Surface& surf, int x, int y, bool active, bool awaiting_key) {
  ConfigOption::draw(surf, x, y, active, awaiting_key);
  render_text(surf, {"text"}, {translate(get_value().str())}, {"blue"}, {x + CHOICE_CENTER_X, y},
              HAlignment::CENTER);
  // Must come before the two draws: it creates the arrows they dereference.
  place_arrows(x, y);
  left_arrow_->draw(surf);
  right_arrow_->draw(surf);
}

void SimpleOption::draw(Surface& surf, int x, int y, bool active, bool awaiting_key) {
  ConfigOption::draw(surf, x, y, active, awaiting_key);
  const std::optional<std::size_t> at = value_index();
  std::vector<std::string> texts;
  std::vector<std::string> colours;
  texts.reserve(values.size());
  colours.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    texts.push_back(translate(values[i].str()));
    // An empty `at` equals no index, so an unlisted stored value leaves every text grey.
    colours.push_back(at == i ? "blue" : "grey");
  }
  // Four spaces between the values while they fit the row's value column,
  // fewer when they would reach the window's frame.
  int words = 0;
  for (const std::string& text : texts) words += text_ink_width("text", text);
  const int gaps = static_cast<int>(texts.size()) - 1;
  const int space = std::max(1, text_width("text", " "));
  // VALUES_ROOM is 208 + 8 - 112 = 104. Three values with 80 pixels of ink and a 4 pixel space
  // need 80 + 2 * 4 * 4 = 112 at four spaces, too much, and 104 at three, which fits. One space is
  // the least, even if the row is still too wide.
  int spaces = VALUE_SPACES;
  while (spaces > 1 && words + gaps * spaces * space > VALUES_ROOM) --spaces;
  // Writing i + 1 < size instead of i < size - 1 avoids unsigned wraparound when there are no
  // values.
  for (std::size_t i = 0; i + 1 < texts.size(); ++i) texts[i].append(static_cast<std::size_t>(spaces), ' ');
  render_text(surf, {"text"}, texts, colours, {x + VALUE_X, y});
}

BoolOption::BoolOption(const Services& services, int index, std::string name, Surface row_icon)
    : ConfigOption(services, index, std::move(name), {Value(1), Value(0)}, std::move(row_icon)) {}

// A stored value that is not a number counts as on.
bool BoolOption::is_on() const {
  const Value current = get_value();
  return !current.is_number() || current.as_number() != 0;
}

// LEFT means on and RIGHT means off, matching the drawn order; a move towards the side already
// chosen writes nothing, so a stored 3 stays 3.
void BoolOption::move_left() {
  if (!is_on()) store(Value(1));
}

void BoolOption::move_right() {
  if (is_on()) store(Value(0));
}

// Toggles by on or off rather than by list place: a stored 3 is on and becomes 0.
void BoolOption::move_next() { store(Value(is_on() ? 0 : 1)); }

void BoolOption::draw(Surface& surf, int x, int y, bool active, bool awaiting_key) {
  ConfigOption::draw(surf, x, y, active, awaiting_key);
  const bool on = is_on();
  render_text(surf, {"text"}, {translate("ON") + "    ", translate("OFF")}, {on ? "blue" : "grey", on ? "grey" : "blue"},
              {x + VALUE_X, y});
}

}  // namespace qv::menu_options
