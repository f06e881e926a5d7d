#pragma once
// BaseRecordsState ("base_records"): the records book of the playthrough.
// Four kinds of page, all built when the screen starts: the finished
// levels, the ranking of the player's units, one level's details per
// level row and one unit's details per ranking row. LEFT and RIGHT (fresh
// presses) slide sideways between the two lists, or to the previous or
// next level's or unit's details; SELECT slides a list's row into its
// details from below, BACK slides back out of them or closes the screen.
// A slide moves both pages 16 pixels a frame. SELECT with the mouse near
// a screen edge acts as that edge instead.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"
#include "engine/graphics/widgets/mouse_indicator.h"
#include "engine/menus/records_book.h"
#include "engine/platform/pixel_types.h"

namespace qv {

class GameContext;
class MemoryObjects;
class PanoramaBackground;

class BaseRecordsState final : public State {
 public:
  enum class Page { records, mvp, chapter, unit };

  BaseRecordsState(std::string name, GameContext& context, MemoryObjects& objects);
  ~BaseRecordsState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  Page page() const { return page_; }
  const menus::RecordsDisplay* current_menu() const { return current_; }
  const menus::RecordsDisplay* prev_menu() const { return prev_; }
  engine::Point current_offset() const { return current_offset_; }
  engine::Point prev_offset() const { return prev_offset_; }
  const menus::RecordsDisplay& record_menu() const { return *record_menu_; }
  const menus::RecordsDisplay& mvp() const { return *mvp_; }
  std::size_t chapter_count() const { return chapter_menus_.size(); }
  std::size_t unit_count() const { return unit_menus_.size(); }

  // Slide directions: where the new page comes from.
  enum class Slide { from_left, from_right, from_below, from_above };

 private:
  void move_left();
  void move_right();
  // LEFT (-1) or RIGHT (+1): the other list, or the neighbouring details.
  void move_sideways(int step);
  void show(Page page, menus::RecordsDisplay* menu, Slide slide);
  void select();
  void back();
  // Moves the current page's cursor; "Select 6" when it moved.
  void move_cursor(bool down, bool first_push);

  GameContext& context_;
  MemoryObjects& objects_;
  FluidScroll fluid_;
  widgets::MouseIndicator mouse_indicator_;
  std::shared_ptr<PanoramaBackground> bg_;
  std::unique_ptr<menus::RecordsDisplay> record_menu_;
  std::unique_ptr<menus::MVPDisplay> mvp_;
  std::vector<std::unique_ptr<menus::ChapterStats>> chapter_menus_;  // by level row
  std::vector<std::unique_ptr<menus::UnitStats>> unit_menus_;       // by ranking row
  Page page_ = Page::records;
  menus::RecordsDisplay* current_ = nullptr;  // owned above
  menus::RecordsDisplay* prev_ = nullptr;     // owned above; null when no slide
  engine::Point current_offset_{0, 0};
  engine::Point prev_offset_{0, 0};
  // Where the mouse was last pressed or moved; nothing until it is used.
  std::optional<engine::Point> last_mouse_;
};

}  // namespace qv
