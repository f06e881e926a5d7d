#pragma once
// ObjectiveMenuState ("objective_menu"): the chapter's status screen, opened
// from the map's option menu through a fade. Over a scrolling background it
// shows the chapter's name, the turn, the party's money, the play time, the
// game's random seed, the win and loss conditions in a scrolling table, the
// number of units of each team on the map and the party leader. Read-only:
// UP and DOWN scroll the conditions, BACK leaves through a fade.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"
#include "engine/platform/pixel_types.h"

namespace qv {

class GameContext;
class GameState;
class PanoramaBackground;
class UnitObject;

namespace menus {
class Table;
}

class ObjectiveMenuState final : public State {
 public:
  ObjectiveMenuState(std::string name, GameContext& context);
  ~ObjectiveMenuState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const menus::Table* table() const { return table_.get(); }

 private:
  // A prepared picture and where it goes.
  struct Piece {
    Surface image;
    engine::Point at;
  };

  void prepare_pieces();

  GameContext& context_;
  std::unique_ptr<PanoramaBackground> bg_;
  std::vector<Piece> pieces_;
  std::unique_ptr<menus::Table> table_;
  FluidScroll fluid_;
};

// The condition lines of an objective text: a leading empty line (the
// group's heading row), then the text evaluated and split at its commas,
// "{comma}" standing for a comma, style tags closed at each line end.
std::vector<std::string> condition_lines(std::string_view text);

// Hours (at most 99), minutes and seconds of a play time in milliseconds:
// "1:02:03".
std::string play_time_text(std::int64_t ms);

// The unit the objective screen shows as the party's leader: the roaming
// unit, else the party's leader, else its first living "Lord", else its
// first living unit; null for none.
std::shared_ptr<UnitObject> objective_leader(GameState& game);

}  // namespace qv
