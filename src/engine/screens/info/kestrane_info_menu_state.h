#pragma once
// KestraneInfoMenuState ("info_menu"): the full-screen page about one unit:
// its portrait, name, four stats and weapon ranks on the left; class,
// level, experience, HP and movement, its skills, equipment and fatigue on
// the right. UP and DOWN slide through a list of units, SELECT shows the
// unit it carries, INFO opens help mode (a hand over each piece with its
// help box), AUX switches a player unit's help to its growths, BACK leaves
// through a fade with the last unit shown handed back.
//
// It is opened by name after a fade, with `current_unit` (and optionally
// `scroll_units`) in the game's memory; it changes nothing in the game but
// the memory entries it writes on leaving and the map cursor.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"
#include "engine/screens/info/info_graph.h"
#include "engine/screens/info/info_scroll_list.h"
#include "engine/screens/info/kestrane_info_panels.h"

namespace qv {

class GameContext;
class InfoMenuPortrait;
class PanoramaBackground;
class UnitObject;

class KestraneInfoMenuState final : public State {
 public:
  KestraneInfoMenuState(std::string name, GameContext& context);
  ~KestraneInfoMenuState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const std::shared_ptr<UnitObject>& unit() const { return unit_; }
  const UnitList& scroll_units() const { return scroll_units_; }
  const std::string& page() const { return state_; }
  bool growth_flag() const { return growth_flag_; }
  bool info_flag() const { return info_flag_; }
  const InfoGraph& info_graph() const { return info_graph_; }
  const std::optional<std::string>& transition() const { return transition_; }
  int scroll_offset_y() const { return scroll_offset_y_; }
  double transparency() const { return transparency_; }
  const std::shared_ptr<UnitObject>& rescuer() const { return rescuer_; }

 private:
  enum class Move { NEXT, PREVIOUS, CARRIED };

  void help_input(std::string_view event, const std::vector<std::string>& directions);
  void browse_input(std::string_view event, const std::vector<std::string>& directions);
  void change_unit(Move move);
  void leave();
  // Drops the cached pictures and clears the help graph.
  void drop_panels(bool keep_last_aabb);
  void build_panels();
  // The portrait pasted on the left column this frame.
  void paste_portrait(Surface& column);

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
  bool swapped_ = false;  // the slide is in its incoming phase
  int transition_counter_ = 0;
  int scroll_offset_y_ = 0;
  double transparency_ = 0;
  FluidScroll fluid_{200, 1};
  std::unique_ptr<PanoramaBackground> bg_;
  std::optional<KestranePanels> panels_;
  std::unique_ptr<InfoMenuPortrait> portrait_;
  Surface portrait_image_;
  int portrait_state_ = -1;
  int portrait_offset_ = 0;
  Surface left_frame_;  // the left column with this frame's portrait
};

}  // namespace qv
