#include "engine/game/controllers/level_presentation.h"

#include "engine/core/map_view_interfaces.h"
#include "engine/game/controller_factory.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/controllers/threat_boundary.h"
#include "engine/game/controllers/ui_view.h"

namespace qv {

LevelPresentation::~LevelPresentation() = default;

StandInLevelPresentation::StandInLevelPresentation(GameState& game, ControllerFactory& make)
    : game_(game),
      camera_(make.make_camera(game)),
      highlight_(make.make_highlight()),
      map_view_(make.make_map_view()),
      ui_view_(make.make_ui_view()) {}

// Defined here, where the pieces' headers are included, because unique_ptr needs complete types to
// delete them.
StandInLevelPresentation::~StandInLevelPresentation() = default;

void StandInLevelPresentation::renew_cursor() { cursor_ = controller_factory().make_cursor(game_); }

void StandInLevelPresentation::renew_boundary(int width, int height) {
  boundary_ = controller_factory().make_boundary(width, height);
}

// No renew call brings the camera back; that takes a new presentation.
void StandInLevelPresentation::drop_level() {
  cursor_.reset();
  camera_.reset();
  boundary_.reset();
}


}  // namespace qv
