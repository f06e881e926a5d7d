#pragma once
// The option protocol of the second-generation menus: each entry is an
// option that answers its value, its cell size, whether it is greyed out,
// its help box, how it draws plain and highlighted, and whether its picture
// reaches outside its cell (asked of the class: `is_oversize()`). BaseOption
// is the default implementation; the text, narrow-text, null, portrait and
// chibi options build on it. Values are typed per class. The classic rows
// of the list, choice and table menus are the other generation
// (menus/options/, qv::menu_options).

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

#include "engine/graphics/help/help_box.h"
#include "engine/platform/surface.h"
#include "utilities/enums.h"

namespace qv {
class SpriteDict;
}  // namespace qv

namespace qv::menus {

// What an item row shows beside the item's name.
enum class ItemOptionModes { NO_USES = 0, USES = 1, FULL_USES = 2, FULL_USES_AND_REPAIR = 3, VALUE = 4,
                             STOCK_AND_VALUE = 5, CUSTOM = 6 };

template <typename T>
class IMenuOption {
 public:
  using value_type = T;
  virtual ~IMenuOption() = default;

  virtual const T& get() const = 0;
  // A new value and display text (nothing: taken from the value).
  virtual void set(T value, std::optional<std::string> display_text = std::nullopt) = 0;
  virtual int height() const = 0;
  virtual int width() const = 0;
  virtual void set_width(int width) = 0;
  virtual bool get_ignore() const = 0;
  virtual void set_ignore(bool ignore) = 0;
  virtual void set_help_box(std::unique_ptr<HelpBox> help_box) = 0;
  virtual HelpBox* get_help_box() = 0;
  // The cell with its top-left corner at (x, y).
  virtual void draw(Surface& surf, int x, int y) = 0;
  virtual Surface& draw_highlight(Surface& surf, SpriteDict& sprites, int x, int y, int menu_width) = 0;
};

// Thrown by the operations a concrete option must supply.
class NotImplemented : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

template <typename T>
class BaseOption : public IMenuOption<T> {
 public:
  BaseOption(int index, T value, std::string display_text = {}, int width = 0, int height = 0, bool ignore = false)
      : idx(index),
        value_(std::move(value)),
        display_text_(std::move(display_text)),
        width_(width),
        height_(height),
        ignore_(ignore) {}

  static constexpr bool is_oversize() { return false; }

  const T& get() const override { return value_; }
  void set(T, std::optional<std::string> = std::nullopt) override {
    throw NotImplemented("BaseOption.set: a concrete option sets its own value");
  }
  int height() const override { return height_ != 0 ? height_ : 16; }
  int width() const override { return width_ != 0 ? width_ : 80; }
  void set_width(int width) override { width_ = width; }
  bool get_ignore() const override { return ignore_; }
  void set_ignore(bool ignore) override { ignore_ = ignore; }
  void set_help_box(std::unique_ptr<HelpBox> help_box) override { help_box_ = std::move(help_box); }
  HelpBox* get_help_box() override { return help_box_.get(); }
  void draw(Surface&, int, int) override { throw NotImplemented("BaseOption.draw: a concrete option draws itself"); }
  // The strip (see draw_selection_strip), then the option.
  Surface& draw_highlight(Surface& surf, SpriteDict& sprites, int x, int y, int menu_width) override;

  const std::string& display_text() const { return display_text_; }

  int idx;

 protected:
  T value_;
  std::string display_text_;
  int width_;
  int height_;
  bool ignore_;
  std::unique_ptr<HelpBox> help_box_;
};

// The engine image "menu_highlight" repeated from x + 5 over the menu width
// less 10, 9 pixels below y.
void draw_selection_strip(Surface& surf, SpriteDict& sprites, int x, int y, int menu_width);

template <typename T>
Surface& BaseOption<T>::draw_highlight(Surface& surf, SpriteDict& sprites, int x, int y, int menu_width) {
  draw_selection_strip(surf, sprites, x, y, menu_width);
  draw(surf, x, y);
  return surf;
}

// A text: shows the translation of its display text, or of the value when
// there is none; the display text's width plus 24 wide unless given one.
class TextOption : public BaseOption<std::string> {
 public:
  TextOption(int index, std::string value, std::optional<std::string> display_text = std::nullopt, int width = 0,
             int height = 0, bool ignore = false, std::string font = "text", std::string text_color = "white",
             HAlignment align = HAlignment::LEFT);

  void set(std::string value, std::optional<std::string> display_text = std::nullopt) override;
  int width() const override;
  // "grey" when ignored, else the text colour.
  std::string get_color() const { return ignore_ ? "grey" : text_color_; }
  void set_color(std::string color) { text_color_ = std::move(color); }
  void draw(Surface& surf, int x, int y) override;

 protected:
  std::string font_;
  std::string text_color_;
  HAlignment align_;
};

// A text option as wide as its text alone.
class NarrowOption : public TextOption {
 public:
  using TextOption::TextOption;
  int width() const override;
};

// An empty entry: no value, its display text untranslated, always in its
// own colour.
class NullOption : public BaseOption<std::monostate> {
 public:
  explicit NullOption(int index, std::string display_text = "Nothing", int width = 0, std::string font = "text",
                      std::string text_color = "white", HAlignment align = HAlignment::LEFT);
  void set(std::monostate, std::optional<std::string> = std::nullopt) override {}
  void draw(Surface& surf, int x, int y) override;

 private:
  std::string font_;
  std::string text_color_;
  HAlignment align_;
};

// The top-left 96 x 80 of a portrait; no strip when highlighted.
class BasicPortraitOption : public BaseOption<std::string> {
 public:
  BasicPortraitOption(int index, std::string portrait_nid, int width = 0, int height = 0, bool ignore = false);
  void set(std::string portrait_nid, std::optional<std::string> = std::nullopt) override { value_ = std::move(portrait_nid); }
  int width() const override { return width_ != 0 ? width_ : 96; }
  int height() const override { return height_ != 0 ? height_ : 80; }
  void draw(Surface& surf, int x, int y) override;
  Surface& draw_highlight(Surface& surf, SpriteDict&, int x, int y, int) override {
    draw(surf, x, y);
    return surf;
  }
};

// A portrait's 32 x 32 chibi; no strip when highlighted.
class BasicChibiOption : public BaseOption<std::string> {
 public:
  BasicChibiOption(int index, std::string portrait_nid, int width = 0, int height = 0, bool ignore = false);
  void set(std::string portrait_nid, std::optional<std::string> = std::nullopt) override { value_ = std::move(portrait_nid); }
  int width() const override { return width_ != 0 ? width_ : 32; }
  int height() const override { return height_ != 0 ? height_ : 32; }
  void draw(Surface& surf, int x, int y) override;
  Surface& draw_highlight(Surface& surf, SpriteDict&, int x, int y, int) override {
    draw(surf, x, y);
    return surf;
  }
};

}  // namespace qv::menus
