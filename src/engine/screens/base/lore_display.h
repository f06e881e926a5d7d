#pragma once
// LoreDisplay: the panel at the right of the library and the guide. It
// shows one lore entry: its title, the portrait of the unit its nid names
// (when it names one), and its text one line a page, with "page / pages"
// and two pulsing arrows when there is more than one page.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/widgets/scroll_arrow.h"
#include "engine/platform/surface.h"

namespace qv {

class DialogBox;
class GameState;
struct Lore;

class LoreDisplay {
 public:
  static constexpr Point TOPLEFT{84, 4};
  static constexpr int WIDTH = 156;
  static constexpr int HEIGHT = 152;

  explicit LoreDisplay(const GameState& game);
  ~LoreDisplay();
  LoreDisplay(const LoreDisplay&) = delete;
  LoreDisplay& operator=(const LoreDisplay&) = delete;

  // Shows the entry at its first page; nothing when it is already shown
  // or the nid names no entry.
  void update_entry(std::string_view nid);
  // The next page; past the last one only a fresh press wraps to the
  // first. Whether the page changed.
  bool page_right(bool first_push = false);
  bool page_left(bool first_push = false);
  void draw(Surface& surf);

  const Lore* lore() const { return lore_; }
  int page_num() const { return page_num_; }
  int num_pages() const { return static_cast<int>(dialogs_.size()); }

 private:
  const GameState& game_;
  const Lore* lore_ = nullptr;
  int page_num_ = 0;
  std::vector<std::unique_ptr<DialogBox>> dialogs_;
  widgets::ScrollArrow left_arrow_;
  widgets::ScrollArrow right_arrow_;
  // Composes the panel (background, portrait, title, page counter) of the
  // shown page.
  void compose_panel();

  Surface bg_;
  Surface canvas_;  // the composed panel, remade only when the page or entry changes
  int composed_page_ = -1;  // -1: nothing composed for the shown entry
};

}  // namespace qv
