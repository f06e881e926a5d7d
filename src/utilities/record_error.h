#pragma once
// RecordError: a stored record could not be read. The message names the
// place from the inside out as each level adds its own context in front:
//   field "components": element 2: expected a list
// and the project loader adds the file and the record:
//   items.json, item "Iron Sword", field "components": expected a list

#include <stdexcept>
#include <string>
#include <string_view>

namespace qv {

class RecordError : public std::runtime_error {
 public:
  explicit RecordError(const std::string& message) : std::runtime_error(message) {}

  // The same error with "context: " in front of its message.
  RecordError within(std::string_view context) const {
    std::string text(context);
    text += ": ";
    text += what();
    return RecordError(text);
  }
};

}  // namespace qv
