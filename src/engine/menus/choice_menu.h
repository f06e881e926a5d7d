#pragma once
// Choice: the concrete classic list, vertical or horizontal. It turns
// values (texts, items, skills, lore records) into rows, skips ignored rows
// when moving, and draws them in a window with a corner gem, an optional
// shimmer and, in convoy and selling menus, the face of the current item's
// owner. The window is built once and kept while its size holds (face
// menus rebuild it after a move).

#include <optional>
#include <string>
#include <vector>

#include "engine/menus/menu_window.h"
#include "engine/menus/simple_menu.h"

namespace qv::menus {

class Choice : public Simple {
 public:
  Choice(GameState& game, std::shared_ptr<UnitObject> owner, const MenuValues& values, MenuPlacement topleft = {},
         std::optional<std::string> background = std::string("menu_bg_base"),
         const std::vector<std::string>* info = nullptr);

  void set_horizontal(bool flag);
  void set_total_uses(bool flag);
  void set_highlight(bool flag);
  void set_convoy(bool flag);
  void set_fake_cursor(std::optional<int> index) { fake_cursor_idx = index; }

  void create_options(const MenuValues& values, const std::vector<std::string>* info = nullptr) override;
  bool move_down(bool first_push = true) override;
  bool move_up(bool first_push = true) override;
  void update_options(const std::optional<MenuValues>& values = std::nullopt) override;
  int get_menu_width() const override;
  int get_menu_height() const override;
  // Convoy menus and selling menus show the current item's owner.
  bool show_face() const { return is_convoy || disp_value == "sell"; }
  void update_bg() { bg_surf_ = Surface(); }
  Surface create_bg_surf();
  Surface& draw(Surface& surf) override;
  void vert_draw_info(Surface& surf);
  // The optional offset slides the window (derived menus use it).
  void vert_draw(Surface& surf, engine::Point offset = {0, 0});
  void horiz_draw(Surface& surf);
  std::vector<RowRect> get_rects() const override;
  std::vector<RowRect> get_vert_rects() const;
  std::vector<RowRect> get_horiz_rects() const;

  bool horizontal = false;
  bool is_convoy = false;
  bool highlight = true;
  Gem gem = Gem::SMALL;
  int shimmer = 0;
  Cursor stationary_cursor;
  std::optional<int> fake_cursor_idx;
  // "buy", "sell" or "repair" in shops; empty elsewhere.
  std::string disp_value;

 protected:
  struct NoRows {};
  // For derived menus that build their own rows in their constructor.
  Choice(GameState& game, std::shared_ptr<UnitObject> owner, MenuPlacement topleft,
         std::optional<std::string> background, NoRows);

  // Empty rows up to the limit, `width` wide.
  void pad_to_limit(int width);
  // The window image: nine-slice, gem, shimmer, face; 10 % translucent.
  Surface build_vertical_window() const;
  // The current item's owner's portrait, half translucent, near the
  // window's bottom centre.
  void draw_face(Surface& image) const;

 private:
  bool skip_ignored(bool down, bool first_push);

  Surface bg_surf_;
  bool is_library_ = false;
};

}  // namespace qv::menus
