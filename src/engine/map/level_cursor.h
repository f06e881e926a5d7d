#pragma once
// LevelCursor: the battle map's cursor (`game.cursor`, made anew at every
// level start and load). Beside the base cursor it has draw states with
// their images, the unit under it, preview regions, the stop at the edge of
// the commanded unit's movement range, the commanded unit itself, and the
// path the player steers for it, shown as arrows with a ghost of the unit
// at the path's end. The move action copies that path.

#include <memory>
#include <optional>
#include <vector>

#include "engine/game/controllers/map_cursor.h"
#include "engine/graphics/sprites/generic_anim_counter.h"
#include "engine/map/base_cursor.h"
#include "engine/map/movement_arrows.h"

namespace qv {

class GameState;
class RegionObject;

enum class LevelCursorDrawState { Hidden = 0, Visible = 1, Combat = 2, Turnwheel = 3, Formation = 4 };

class LevelCursor final : public BaseCursor, public MapCursor {
 public:
  // At the top-left corner of the bounds, hidden; moves with the camera
  // given (the level's; none: the view stays where it is).
  explicit LevelCursor(GameState& game, Camera* camera = nullptr);

  void show() override;
  void hide() override;
  void combat_show();
  void set_turnwheel_sprite() override;
  void formation_show();
  // Fast mode (BACK held): a slide of 33 ms and half the repeat intervals.
  void set_speed_state(bool val);

  UnitObject* get_hover() const override;
  std::shared_ptr<RegionObject> get_previewable_region() const;
  Bounds get_bounds() const override;
  void set_pos(Point pos) override;
  std::optional<Point> get_position() const override { return position; }
  void move(int dx, int dy, bool mouse = false, bool sound = true) override;
  // Jumps to the player's lord (else first unit) on the map and centres
  // the camera there; nothing without a player unit on the map.
  void autocursor() override { autocursor(false); }
  void autocursor(bool immediate) override;
  void take_input() override;
  Surface get_image() override;
  void draw(Surface& surf, Point cull) override;

  // --- Path arrows ---
  // A unit was just selected: the path starts over and arrows are shown.
  void place_arrows() override;
  void show_arrows() { display_arrows_ = true; }
  void remove_arrows();
  // The pieces for a path from the unit to the end.
  void construct_arrows(const std::vector<Point>& path);
  void draw_arrows(Surface& surf, Point cull) override;

  std::vector<Point> path() const override { return path_; }
  void set_path(std::vector<Point> path) { path_ = std::move(path); }
  std::shared_ptr<UnitObject> cur_unit() const override { return cur_unit_; }
  void set_cur_unit(std::shared_ptr<UnitObject> unit) override { cur_unit_ = std::move(unit); }
  const std::vector<Arrow>& arrows() const { return arrows_; }
  bool display_arrows() const { return display_arrows_; }
  const std::optional<Point>& last_valid_position() const { return last_valid_position_; }
  // Where the ghost of the commanded unit faces: the last step when the
  // cursor stands on the path's end, (0, 0) on a warp tile; else no ghost.
  std::optional<Point> ghost_facing() const;

  LevelCursorDrawState draw_state = LevelCursorDrawState::Hidden;
  bool speed_state = false;
  bool stopped_at_move_border = false;
  GenericAnimCounter cursor_counter;

 private:
  bool in_move_range(Point pos) const;
  // Brings `path_` up to date with the last valid tile.
  void update_path();
  Surface cut(int x, int y);

  GameState& game_;
  std::shared_ptr<UnitObject> cur_unit_;
  std::vector<Point> path_;
  std::optional<Point> last_valid_position_;
  bool display_arrows_ = false;
  std::vector<Arrow> arrows_;
  ArrowSheet arrow_sheet_;
  std::vector<std::pair<Point, Surface>> cuts_;
};

}  // namespace qv
