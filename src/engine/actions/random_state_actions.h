#pragma once
// Records of a seeded random stream's state around a draw. The draw itself
// is the first application, so `apply` changes nothing; a replay sets the
// stream to where the draw left it and an undo to where it began, so a
// rewound game draws the same numbers again.

#include <cstdint>

#include "engine/actions/action_fields.h"

namespace qv {

// The combat stream, recorded by the combat at its start and end.
class RecordRandomState final : public ActionClass<RecordRandomState> {
 public:
  static constexpr std::string_view name = "RecordRandomState";
  using ActionClass::ActionClass;
  RecordRandomState(std::int64_t old_state, std::int64_t new_state) : old_state(old_state), new_state(new_state) {}

  std::int64_t old_state = 0;
  std::int64_t new_state = 0;
  QV_ACTION_FIELDS(QV_FIELD_AS("old", old_state), QV_FIELD_AS("new", new_state))

 protected:
  void on_execute(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The other stream, recorded by the game object's draws for scripts.
class RecordOtherRandomState final : public ActionClass<RecordOtherRandomState> {
 public:
  static constexpr std::string_view name = "RecordOtherRandomState";
  using ActionClass::ActionClass;
  RecordOtherRandomState(std::int64_t old_state, std::int64_t new_state)
      : old_state(old_state), new_state(new_state) {}

  std::int64_t old_state = 0;
  std::int64_t new_state = 0;
  QV_ACTION_FIELDS(QV_FIELD_AS("old", old_state), QV_FIELD_AS("new", new_state))

 protected:
  void on_execute(GameState& game) override;
  void on_reverse(GameState& game) override;
};

}  // namespace qv
