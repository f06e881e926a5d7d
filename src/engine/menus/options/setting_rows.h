#pragma once
// The rows of the options screen. A key row shows one logical button's
// binding; a setting row shows one player setting and changes it in the
// settings the moment it is moved, each class in its own way:
//
//   SliderOption      a bar; LEFT and RIGHT stop at the ends, SELECT wraps
//   ScreenSizeOption  a slider that also rebuilds the window
//   ChoiceOption      the value between two arrows; every move wraps
//   SimpleOption      every value in a row, the current one in blue
//   BoolOption        "ON" and "OFF"
//
// A stored value that is not one of the row's values moves to the first
// value on LEFT and to the last on RIGHT and SELECT. Writing the settings
// file is the screen's business.

#include <optional>
#include <string>
#include <vector>

#include "engine/game/services.h"
#include "engine/graphics/widgets/scroll_arrow.h"
#include "engine/menus/options/text_rows.h"
#include "engine/platform/surface.h"
#include "utilities/value.h"

namespace qv::menu_options {

// A row of the options screen's lists: 224 wide, with an icon, drawn with
// the menu telling it whether it is the active row and whether the screen
// awaits a key.
class SettingsRow : public BasicOption {
 public:
  // The row reads and writes the services' settings and draws with their
  // images.
  SettingsRow(const Services& services, int index, std::string name, Surface icon);
  using BasicOption::draw;
  int width() const override { return 224; }
  void draw(Surface& surf, int x, int y) override { draw(surf, x, y, false, false); }
  virtual void draw(Surface& surf, int x, int y, bool active, bool awaiting_key) = 0;

  // The setting key (`text`).
  const std::string& name() const { return text; }
  Surface icon;

 protected:
  const Services& services_;
};

// The binding of one logical button: the icon centred on (x + 32, y + 8),
// the label at x + 56 and the bound key's name at x + 128 in blue, both in
// yellow while the row awaits a new key.
class ControlOption : public SettingsRow {
 public:
  ControlOption(const Services& services, int index, std::string name, Surface icon);
  void draw(Surface& surf, int x, int y, bool active, bool awaiting_key) override;
  // The platform's name of the bound key.
  std::string key_name() const;
};

// One player setting over its allowed values. The label is the key's
// translation with "_" as spaces, capitalised ("Screen size").
class ConfigOption : public SettingsRow {
 public:
  ConfigOption(const Services& services, int index, std::string name, std::vector<Value> values,
               Surface icon);
  void draw(Surface& surf, int x, int y, bool active, bool awaiting_key) override;

  Value get_value() const;
  virtual void move_left() = 0;
  virtual void move_right() = 0;
  virtual void move_next() = 0;

  std::vector<Value> values;

 protected:
  // The stored value's place among the values; none when it is not one.
  std::optional<std::size_t> value_index() const;
  void store(const Value& value);
  // The previous or next value, stopping at the ends (wrapping with
  // `wrap`); off the list: the first going back, the last going on.
  void step(int delta, bool wrap);
};

// LEFT and RIGHT stop at the ends of the values; SELECT wraps.
class SteppedOption : public ConfigOption {
 public:
  using ConfigOption::ConfigOption;
  void move_left() override { step(-1, false); }
  void move_right() override { step(1, false); }
  void move_next() override { step(1, true); }
};

class SliderOption : public SteppedOption {
 public:
  using SteppedOption::SteppedOption;
  void draw(Surface& surf, int x, int y, bool active, bool awaiting_key) override;

  // Where the cursor sits along the bar, 0 to 1: a listed value by its
  // place, any other number linearly between the first and last values.
  double fraction() const;
  int counter = 0;
};

// The window's scale, 6 standing for full screen at scale 5; every move
// rebuilds the window.
class ScreenSizeOption : public SliderOption {
 public:
  using SliderOption::SliderOption;
  void move_left() override;
  void move_right() override;
  void move_next() override;

 private:
  void rebuild_display();
};

class ChoiceOption : public ConfigOption {
 public:
  ChoiceOption(const Services& services, int index, std::string name, std::vector<Value> values,
               Surface icon);
  void draw(Surface& surf, int x, int y, bool active, bool awaiting_key) override;
  void move_left() override;
  void move_right() override;
  void move_next() override { step(1, true); }

 private:
  // The arrows sit beside the row where it was last drawn.
  void place_arrows(int x, int y);
  std::optional<widgets::ScrollArrow> left_arrow_;
  std::optional<widgets::ScrollArrow> right_arrow_;
  engine::Point arrows_at_{-1, -1};
  bool pulse_left_ = false;
  bool pulse_right_ = false;
};

class SimpleOption : public SteppedOption {
 public:
  using SteppedOption::SteppedOption;
  void draw(Surface& surf, int x, int y, bool active, bool awaiting_key) override;
};

// A switch: 0 is off, anything else on.
class BoolOption : public ConfigOption {
 public:
  BoolOption(const Services& services, int index, std::string name, Surface icon);
  void draw(Surface& surf, int x, int y, bool active, bool awaiting_key) override;
  void move_left() override;
  void move_right() override;
  void move_next() override;

 private:
  bool is_on() const;
};

}  // namespace qv::menu_options
