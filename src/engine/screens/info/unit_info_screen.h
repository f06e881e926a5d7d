#pragma once
// What the unit info screens share: entry through the game's memory (the
// unit in `current_unit`, the list in `scroll_units`, the last page in
// `info_menu_state`), the scroll list, UP and DOWN sliding to the next or
// previous unit, SELECT showing a carried unit, help mode (INFO, the
// directions and the mouse over the screen's help graph), the AUX growth
// switch, the portrait, and leaving with the last unit shown handed back.
//
// The screens draw their own panels: they build them when a unit is first
// drawn and drop them when drop_unit_pictures() says the unit changed.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"
#include "engine/platform/pixel_types.h"
#include "engine/screens/info/info_graph.h"
#include "engine/screens/info/info_scroll_list.h"

namespace qv {

class GameContext;
class InfoMenuPortrait;
class PanoramaBackground;
class UnitObject;

class UnitInfoScreen : public State {
 public:
  UnitInfoScreen(std::string name, GameContext& context);
  ~UnitInfoScreen() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;

  const std::shared_ptr<UnitObject>& unit() const { return unit_; }
  const UnitList& scroll_units() const { return scroll_units_; }
  const std::string& page() const { return state_; }
  bool growth_flag() const { return growth_flag_; }
  bool info_flag() const { return info_flag_; }
  const InfoGraph& info_graph() const { return info_graph_; }
  // "UP", "DOWN" (unit slides), "LEFT", "RIGHT" (page slides) or nothing.
  const std::optional<std::string>& transition() const { return transition_; }
  int scroll_offset_y() const { return scroll_offset_y_; }
  double transparency() const { return transparency_; }
  const std::shared_ptr<UnitObject>& rescuer() const { return rescuer_; }

 protected:
  // The cached pictures of the shown unit are no longer its own.
  virtual void drop_unit_pictures() = 0;
  // AUX in help mode.
  virtual void help_aux() {}
  // LEFT (-1) or RIGHT (+1) while browsing, or a click at that edge.
  virtual void turn(int /*direction*/) {}
  // One frame of a page slide (`transition_` "LEFT" or "RIGHT"); it
  // resets `transition_` when it ends.
  virtual void update_page_slide() {}

  bool shows_notes(const UnitObject& unit) const;
  // The panorama, else black.
  void draw_background(Surface& surface);
  // Makes the portrait of the shown unit.
  void make_portrait();
  // Pastes this frame's face (80x72, from the portrait's info offset) at
  // `at`.
  void paste_portrait(Surface& column, engine::Point at);

  GameContext& context_;
  std::shared_ptr<UnitObject> unit_;
  UnitList scroll_units_;
  std::string state_;
  bool growth_flag_ = false;
  bool info_flag_ = false;
  InfoGraph info_graph_;
  std::shared_ptr<UnitObject> rescuer_;
  std::shared_ptr<UnitObject> next_unit_;
  std::optional<std::string> transition_;
  int transition_counter_ = 0;
  int scroll_offset_y_ = 0;
  double transparency_ = 0;

 private:
  enum class Move { NEXT, PREVIOUS, CARRIED };

  void help_input(std::string_view event, const std::vector<std::string>& directions);
  void browse_input(std::string_view event, const std::vector<std::string>& directions);
  void change_unit(Move move);
  void update_unit_slide();
  void leave();
  // Drops the cached pictures and clears the help graph.
  void drop_panels(bool keep_last_aabb);

  bool swapped_ = false;  // the unit slide is in its incoming phase
  FluidScroll fluid_{200, 1};
  std::unique_ptr<PanoramaBackground> bg_;
  std::unique_ptr<InfoMenuPortrait> portrait_;
  Surface portrait_image_;
  int portrait_state_ = -1;
  int portrait_offset_ = 0;
};

}  // namespace qv
