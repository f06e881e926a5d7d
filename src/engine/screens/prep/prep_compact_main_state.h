#pragma once
// PrepCompactMainState ("prep_compact_main"): the full-screen preparation
// menu that `prep` opens with its "compact" flag. Pick Units, Items,
// Support, Check Map, the project's entries and Save, each with its
// description, under the chapter's name and objective; START fights after
// 800 ms and BACK opens the map menu ("prep_compact_map") after 300 ms,
// the pressed button's label pulsing meanwhile.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"

namespace qv {

class GameContext;
class GameState;
class PanoramaBackground;

namespace menus {
class PrepCompact;
}

class PrepCompactMainState final : public State {
 public:
  static constexpr std::int64_t fight_delay_ms = 800;
  static constexpr std::int64_t menu_delay_ms = 300;

  // The entries in menu order with their greyed flags, events and
  // descriptions.
  struct Options {
    std::vector<std::string> names;
    std::vector<bool> disabled;
    std::vector<std::optional<std::string>> events;
    std::vector<std::string> descriptions;
  };

  PrepCompactMainState(std::string name, GameContext& context);
  ~PrepCompactMainState() override;

  static Options populate_options(GameState& game);
  // The "Fight!" (START) and "Menu" (BACK) labels.
  std::array<Surface, 2> create_button_surfs() const;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  menus::PrepCompact* menu() const { return menu_.get(); }
  // A START or BACK press waiting for its delay.
  bool pending() const { return last_update_ > 0; }

 private:
  void choose(const std::string& entry, int index);

  GameContext& context_;
  FluidScroll fluid_;
  std::unique_ptr<menus::PrepCompact> menu_;
  std::vector<std::optional<std::string>> events_on_option_select_;
  std::array<Surface, 2> button_surfs_;
  std::shared_ptr<PanoramaBackground> bg_;
  std::int64_t last_update_ = 0;
  std::string button_pressed_;
};

}  // namespace qv
