#pragma once
// CreditState ("credit"): the project's credit catalog, headings on the
// left and the chosen heading's credits page by page on the right, over
// the background an event handed in ("credit_bg"), else the title's, else
// a scrolling default panorama; over the battle map instead while the game
// variable "_base_transparent" is set. UP and DOWN choose a heading, LEFT and
// RIGHT page without wrapping, SELECT pages on with wrapping, BACK fades
// out.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"

namespace qv {

class CreditDisplay;
class CreditMenu;
class GameContext;
class MemoryObjects;
class PanoramaBackground;

class CreditState final : public State {
 public:
  CreditState(std::string name, GameContext& context, MemoryObjects& objects);
  ~CreditState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const CreditMenu* menu() const { return menu_.get(); }
  const CreditDisplay* display() const { return display_.get(); }
  const PanoramaBackground* background() const { return bg_.get(); }

 private:
  GameContext& context_;
  MemoryObjects& objects_;
  std::shared_ptr<PanoramaBackground> bg_;
  std::unique_ptr<CreditMenu> menu_;
  std::unique_ptr<CreditDisplay> display_;
  FluidScroll fluid_{128};
};

}  // namespace qv
