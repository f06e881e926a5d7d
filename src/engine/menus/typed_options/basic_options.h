#pragma once
// Options that stand for a skill, a named icon, a unit or a class and draw
// its picture beside the name: a 16 x 16 icon, or a map sprite whose
// 64 x 48 frame reaches 20 pixels left of and 25 above the cell (so unit
// and class options are oversize). Each makes its help box on the first
// request and keeps it.

#include <memory>
#include <optional>
#include <string>

#include "engine/menus/typed_options/generic_options.h"
#include "utilities/types.h"

namespace qv {
class Database;
class GameState;
class SkillObject;
class UnitObject;
}  // namespace qv

namespace qv::menus {

// Map sprites drawn with the frame's top-left at (x - 20, y - 25), in the
// current frame of the "active" or "passive" animation.
struct MapSpriteOptionUtils {
  static void draw_map_sprite(Surface& surf, const UnitObject& unit, int x, int y, bool active);
  static void draw_klass_sprite(Surface& surf, const std::string& klass_nid, int x, int y, bool active);
};

// What every picture option shares: font, alignment, and the name laid
// out beside the picture with a right margin of 5.
template <typename T>
class PictureOption : public BaseOption<T> {
 public:
  PictureOption(int index, T value, std::string display_text, int width, int height, bool ignore, std::string font,
                HAlignment align)
      : BaseOption<T>(index, std::move(value), std::move(display_text), width, height, ignore),
        font_(std::move(font)),
        align_(align) {}
  int width() const override { return this->width_ != 0 ? this->width_ : 104; }

 protected:
  std::string font_;
  HAlignment align_;
};

class BasicSkillOption : public PictureOption<std::shared_ptr<SkillObject>> {
 public:
  BasicSkillOption(int index, std::shared_ptr<SkillObject> skill,
                   std::optional<std::string> display_text = std::nullopt, int width = 0, int height = 0,
                   bool ignore = false, std::string font = "text", HAlignment align = HAlignment::LEFT);
  // ValueError "<nid> is not a skill" when the database lacks it.
  static std::unique_ptr<BasicSkillOption> from_nid(const GameState& game, int index, const std::string& nid,
                                                    std::optional<std::string> display_text = std::nullopt);
  // ValueError "<uid> is not a valid skill uid".
  static std::unique_ptr<BasicSkillOption> from_uid(const GameState& game, int index, UID uid,
                                                    std::optional<std::string> display_text = std::nullopt);
  static std::unique_ptr<BasicSkillOption> from_skill(int index, std::shared_ptr<SkillObject> skill,
                                                      std::optional<std::string> display_text = std::nullopt);

  void set(std::shared_ptr<SkillObject> skill, std::optional<std::string> display_text = std::nullopt) override;
  std::string get_color() const { return ignore_ ? "grey" : "white"; }
  HelpBox* get_help_box() override;
  void draw(Surface& surf, int x, int y) override;
};

// A text value shown with the icon the icon sheets know by `icon_name`.
class BasicIconOption : public PictureOption<std::string> {
 public:
  BasicIconOption(int index, std::string value, std::optional<std::string> icon_name = std::nullopt, int width = 0,
                  int height = 0, bool ignore = false, std::string font = "text",
                  HAlignment align = HAlignment::LEFT);
  // A new value, shown as itself, and a new icon name.
  void set(std::string value, std::optional<std::string> icon_name = std::nullopt) override;
  std::string get_color() const { return ignore_ ? "grey" : "white"; }
  void draw(Surface& surf, int x, int y) override;

 private:
  std::optional<std::string> icon_name_;
};

class BasicUnitOption : public PictureOption<std::shared_ptr<UnitObject>> {
 public:
  BasicUnitOption(int index, std::shared_ptr<UnitObject> unit, std::optional<std::string> display_text = std::nullopt,
                  int width = 0, int height = 0, bool ignore = false, std::string font = "text",
                  std::string text_color = "white", HAlignment align = HAlignment::LEFT);
  // The registered unit, else a new unit of the database record;
  // ValueError "<nid> is not a unit" when neither exists.
  static std::unique_ptr<BasicUnitOption> from_nid(const GameState& game, int index, const std::string& nid,
                                                   std::optional<std::string> display_text = std::nullopt);
  static std::unique_ptr<BasicUnitOption> from_unit(int index, std::shared_ptr<UnitObject> unit,
                                                    std::optional<std::string> display_text = std::nullopt);

  static constexpr bool is_oversize() { return true; }
  void set(std::shared_ptr<UnitObject> unit, std::optional<std::string> display_text = std::nullopt) override;
  std::string get_color() const { return ignore_ ? "grey" : text_color_; }
  HelpBox* get_help_box() override;
  void draw(Surface& surf, int x, int y) override { draw_option(surf, x, y, false); }
  // The strip, then the option with its sprite's "active" animation.
  Surface& draw_highlight(Surface& surf, SpriteDict& sprites, int x, int y, int menu_width) override;
  void draw_option(Surface& surf, int x, int y, bool active);

 private:
  std::string text_color_;
};

class BasicKlassOption : public PictureOption<NID> {
 public:
  // The help box reads the class from `database`.
  BasicKlassOption(const Database& database, int index, NID klass_nid,
                   std::optional<std::string> display_text = std::nullopt, int width = 0, int height = 0,
                   bool ignore = false, std::string font = "text", HAlignment align = HAlignment::LEFT);

  static constexpr bool is_oversize() { return true; }
  void set(NID klass_nid, std::optional<std::string> display_text = std::nullopt) override;
  std::string get_color() const { return ignore_ ? "grey" : "white"; }
  // None for a class the database lacks.
  HelpBox* get_help_box() override;
  void draw(Surface& surf, int x, int y) override { draw_option(surf, x, y, false); }
  Surface& draw_highlight(Surface& surf, SpriteDict& sprites, int x, int y, int menu_width) override;
  void draw_option(Surface& surf, int x, int y, bool active);

 private:
  const Database& database_;
};

}  // namespace qv::menus
