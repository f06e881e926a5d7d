#pragma once
// PartyTransferState ("party_transfer"): two tables of units, one for each
// party an event hands over, between which the player moves units with
// SELECT. Fixed units show greyed and stay; INFO shows a unit; START checks
// the size limits and asks "party_transfer_confirm".
//
// PartyTransferConfirmState ("party_transfer_confirm"): "Finish arranging
// parties?" over the transfer screen. "Yes" gives every listed unit its
// new party and fades both screens out; "No" or BACK returns with the
// lists as arranged. Until "Yes" no unit changes party.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"
#include "engine/platform/surface.h"
#include "engine/screens/party_transfer/party_transfer_table.h"

namespace qv {

class GameContext;
class PanoramaBackground;
class UnitObject;
class YesNoQuestion;
struct PartyTransfer;

using UnitList = std::vector<std::shared_ptr<UnitObject>>;

class PartyTransferState final : public State {
 public:
  static constexpr engine::Point kTopTable{2, 10};
  static constexpr engine::Point kBottomTable{2, 90};

  PartyTransferState(std::string name, GameContext& context);
  ~PartyTransferState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  // Rebuilds both tables from the lists, keeping each cursor, and greys
  // the fixed units.
  void update_options();
  void set_fixed();
  // A pointer over a cell moves that table's cursor there and makes a
  // non-empty inactive table the active one; true when it did.
  bool handle_mouse();

  const UnitList& top_units() const { return top_units_; }
  const UnitList& bottom_units() const { return bottom_units_; }
  const PartyTransferTable* top_table() const { return menu1_.get(); }
  const PartyTransferTable* bottom_table() const { return menu2_.get(); }
  const PartyTransferTable* active_table() const { return menu_; }

 private:
  bool is_fixed(const UnitObject& unit) const;
  void activate(PartyTransferTable& table);
  void move_cursor();
  void select();
  void show_info();
  // START: checks the size limits, then asks for the confirmation.
  void ask_to_confirm();
  void draw_count(Surface& surface, std::size_t count, int limit, int y) const;
  void draw_legend(Surface& surface) const;

  GameContext& game_context_;
  std::shared_ptr<PartyTransfer> transfer_;
  UnitList top_units_;
  UnitList bottom_units_;
  std::unique_ptr<PartyTransferTable> menu1_;
  std::unique_ptr<PartyTransferTable> menu2_;
  PartyTransferTable* menu_ = nullptr;  // one of the two
  std::unique_ptr<PanoramaBackground> bg_;
  Surface legend_;
  FluidScroll fluid;
};

// What the transfer screen hands its confirmation under
// "party_transfer_sets" in the game's memory objects.
struct PartyTransferSets {
  static constexpr std::string_view memory_key = "party_transfer_sets";

  UnitList top_units;
  UnitList bottom_units;
  std::string top_party;
  std::string bottom_party;
};

class PartyTransferConfirmState final : public State {
 public:
  static constexpr std::string_view header = "Finish arranging parties?";

  PartyTransferConfirmState(std::string name, GameContext& context);
  ~PartyTransferConfirmState() override;

  HookResult start() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

 private:
  GameContext& game_context_;
  std::shared_ptr<PartyTransferSets> sets_;
  std::unique_ptr<YesNoQuestion> question_;
  FluidScroll fluid;
};

}  // namespace qv
