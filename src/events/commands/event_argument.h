#pragma once
// One argument value of an event command: a dynamic Value (a text as
// written, a converted number, pair, list or enumeration member, or a unit,
// item, skill or region named by an object reference), or an opaque value
// of the code-flavoured form that only the script bridge reads.

#include <memory>
#include <string>
#include <utility>

#include "utilities/value.h"

namespace qv {

// A value of the script language held by the script bridge; the rest of
// the engine only shows it as text.
class ScriptArgument {
 public:
  virtual ~ScriptArgument() = default;
  virtual std::string text() const = 0;
  virtual bool equals(const ScriptArgument& other) const { return this == &other; }
};

class EventArgument {
 public:
  EventArgument() = default;
  EventArgument(Value value) : value_(std::move(value)) {}
  EventArgument(std::shared_ptr<const ScriptArgument> script) : script_(std::move(script)) {}

  const Value& value() const { return value_; }
  const ScriptArgument* script_value() const { return script_.get(); }
  // Present, but with no value.
  bool is_none() const { return !script_ && value_.is_none(); }
  bool is_text() const { return !script_ && value_.is_string(); }
  // The text form: a text itself, "" for no value, else the value's form
  // (True, 0, (3, 4), ...).
  std::string text() const;

  friend bool operator==(const EventArgument& a, const EventArgument& b);

 private:
  Value value_;
  std::shared_ptr<const ScriptArgument> script_;
};

}  // namespace qv
