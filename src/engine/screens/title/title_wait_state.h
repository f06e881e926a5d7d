#pragma once
// TitleWaitState ("title_wait"): after a load or a new game, the chosen
// slot's banner stays over the title picture for 750 ms (flickering once,
// from 100 to 200 ms), then the screen fades out into the game beneath.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/state.h"
#include "engine/screens/title/title_scenery.h"

namespace qv {

class GameContext;
class MemoryObjects;

namespace menus {
class ChapterSelect;
}

class TitleWaitState final : public State {
 public:
  TitleWaitState(std::string name, GameContext& context, MemoryObjects& objects);
  ~TitleWaitState() override;

  HookResult start() override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  // The highlighted banner flickers now.
  bool flickering() const;

 private:
  GameContext& context_;
  MemoryObjects& objects_;
  TitleScenery scenery_;
  std::shared_ptr<menus::ChapterSelect> menu_;
  std::int64_t start_time_ = 0;
  bool leaving_ = false;
};

}  // namespace qv
