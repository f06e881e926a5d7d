#pragma once
// The changes a load makes to what it reads, each to be said once. A save
// check or a level set-up notes "record, field: what was changed" as it
// repairs; `write` then logs each change as one warning that names the
// file it came from:
//
//   saves/demo-0.p: unit "Alden" (units[0]), field "current_hp": -4 is below 0; made 0
//   levels.json: Level 0, unit "Brisa", field "starting_position": (20, 5) is outside the 20x14 map; placed on (19, 5)

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

#include "utilities/logging.h"

namespace qv {

class RepairReport {
 public:
  // `record` names the record and where it lies ("unit \"Alden\"
  // (units[0])"); `field` the field changed; `what` what was wrong and what
  // it became.
  void note(std::string_view record, std::string_view field, std::string_view what) {
    lines_.push_back(fmt::format("{}, field \"{}\": {}", record, field, what));
  }

  bool empty() const { return lines_.empty(); }
  std::size_t size() const { return lines_.size(); }
  // "<record>, field \"<field>\": <what>", in the order noted.
  const std::vector<std::string>& lines() const { return lines_; }
  const std::string& operator[](std::size_t i) const { return lines_[i]; }

  // Logs every change as a warning "<file>: <line>".
  void write(std::string_view file) const {
    for (const std::string& line : lines_) QV_WARNING("{}: {}", file, line);
  }

 private:
  std::vector<std::string> lines_;
};

}  // namespace qv
