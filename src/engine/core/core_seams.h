#pragma once
// The engine core's replaceable parts, held in one place: what start-up
// installs through the install_* function beside each part's interface and
// tests replace. Empty parts are the stand-ins, made when first asked for;
// assigning a default-made CoreSeams puts every part back at once.

#include <memory>

namespace qv {

class EngineImages;
class ScriptWatchdog;

struct CoreSeams {
  std::shared_ptr<const EngineImages> engine_images;
  std::shared_ptr<ScriptWatchdog> script_watchdog;
};

CoreSeams& core_seams();

}  // namespace qv
