#pragma once
// The banner columns of the title screens, each bracketed by two mirrored
// dragon cursors:
//   Main           a centred column of large banners (main and extras menus)
//   ChapterSelect  save-slot banners tinted by colour; with more than three
//                  slots the column follows the cursor, sliding 30 pixels a
//                  move and settling 8 pixels a frame
//   ModeSelect     the difficulty choices, left of centre at (68, 80)
// The title screens own the input and the sounds.

#include <string>
#include <vector>

#include "engine/menus/options/title_rows.h"
#include "engine/menus/simple_menu.h"

namespace qv::menus {

class Main : public Simple {
 public:
  Main(GameState& game, const std::vector<std::string>& options, std::string option_bg);

  void create_options(const MenuValues& values, const std::vector<std::string>* info = nullptr) override;
  // Advances both dragons' bob.
  virtual void update();
  Surface& draw(Surface& surf) override { return draw(surf, {120, 80}); }
  Surface& draw(Surface& surf, engine::Point centre, bool show_cursor = true);
  std::vector<RowRect> get_rects() const override;

  // The right-hand dragon, mirrored; it bobs but never glides.
  Cursor cursor2;
  engine::Point center{120, 80};

 protected:
  struct NoRows {};
  Main(GameState& game, std::string option_bg, NoRows);
  // Both dragons beside a banner w wide whose cursor line is y.
  void draw_cursors(Surface& surf, int cx, int y, int w);
  // Option i's top in the column of n banners h high.
  int column_top(int i, int h) const;

  std::string option_bg_;
};

class ChapterSelect : public Main {
 public:
  ChapterSelect(GameState& game, const std::vector<std::string>& options, std::vector<std::string> colors);

  void create_options(const MenuValues& values, const std::vector<std::string>* info = nullptr) override;
  void update() override;
  bool move_down(bool first_push = true) override;
  bool move_up(bool first_push = true) override;
  Surface& draw(Surface& surf) override { return draw(surf, {120, 80}); }
  Surface& draw(Surface& surf, engine::Point centre, bool show_cursor = true, bool flicker = false);
  std::vector<RowRect> get_rects() const override;
  void set_color(int index, const std::string& colour);
  void set_colors(const std::vector<std::string>& colours);

  std::vector<std::string> colors;
  bool use_rel_y = false;
  int rel_pos_y = 0;

 private:
  // The first and last options drawn: three above the current one and
  // two below.
  std::pair<int, int> shown_range() const;
  int slot_top(int i, int h) const;

  // The rows, typed, in order.
  std::vector<menu_options::ChapterSelectOption*> slots_;
};

class ModeSelect : public Main {
 public:
  ModeSelect(GameState& game, const std::vector<std::string>& options);

  void create_options(const MenuValues& values, const std::vector<std::string>* info = nullptr) override;
  Surface& draw(Surface& surf) override { return draw(surf, true); }
  Surface& draw(Surface& surf, bool show_cursor);
};

}  // namespace qv::menus
