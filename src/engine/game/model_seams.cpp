#include "engine/game/model_seams.h"

#include "engine/combat/battle_animation.h"
#include "engine/game/controller_factory.h"
#include "engine/rules/combat_calcs.h"
#include "engine/rules/conditions.h"
#include "engine/rules/support_changes.h"

namespace qv {

ModelSeams::ModelSeams() = default;
ModelSeams::~ModelSeams() = default;
ModelSeams::ModelSeams(ModelSeams&&) noexcept = default;
ModelSeams& ModelSeams::operator=(ModelSeams&&) noexcept = default;

ModelSeams& model_seams() {
  static ModelSeams seams;
  return seams;
}

}  // namespace qv
