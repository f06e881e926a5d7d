#pragma once
// The query functions offered to condition expressions and events.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

namespace qv {

class QueryEngine {
 public:
  virtual ~QueryEngine() = default;
};

class NoQueries final : public QueryEngine {
};

}  // namespace qv
