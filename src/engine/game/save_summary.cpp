/*
 * Packs what a save's summary shows into one dictionary, taking the clock, engine version and
 * project title itself and the rest from the caller.
 */
#include "engine/game/save_summary.h"

#include <chrono>
#include <string>

#include "data/database/database.h"
#include "utilities/constants.h"

namespace qv {

Value make_save_summary(std::int64_t playtime, Value mode, Value level_nid, Value level_title) {
  using namespace std::chrono;
  // Counting in double keeps the part-second: 1500 ms after the epoch gives 1.5.
  const double realtime = duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
  return Value::dict({
      {"playtime", Value(playtime)},
      {"realtime", Value(realtime)},
      {"version", Value(std::string(VERSION))},
      {"title", db().constants.value("title")},
      {"mode", std::move(mode)},
      {"level_nid", std::move(level_nid)},
      {"level_title", std::move(level_title)},
  });
}

}  // namespace qv
