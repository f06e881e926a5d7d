#include "startup/level_warm_up.h"

#include <memory>

#include "data/resources/resources.h"
#include "engine/graphics/sprites/animation.h"
#include "events/code_scripts/code_script_engine.h"

namespace qv {

std::vector<std::function<void()>> level_warm_up_jobs() {
  std::vector<std::function<void()>> jobs;
  if (const CodeScriptEngine* scripts = code_script_engine()) jobs = scripts->preparation_steps();
  // A sheet already read costs nothing; the records live as long as the
  // project, which outlives the loading screen.
  for (const std::shared_ptr<MapAnimationPrefab>& anim : resources().animations.values())
    if (anim) jobs.emplace_back([anim] { load_animation_sheet(*anim); });
  return jobs;
}

}  // namespace qv
