/*
 * Prices bonus experience and keeps a trial balance for one unit. The ledger holds a starting and
 * a pending pair of figures: steps move the pending pair, reset copies the start back, and commit
 * makes the pending pair the new start. The price per level is kept at 1 or more, so the step
 * calculation can divide by it.
 */
#include "engine/screens/base/bexp_ledger.h"

#include <algorithm>

#include "engine/objects/unit_object.h"
#include "engine/rules/equations.h"
#include "utilities/value.h"

namespace qv {

namespace {
constexpr int kLevelExp = 100;

// The k-th mark of a line rising `per_step` a step, cut toward zero.
int mark(double per_step, int k) { return static_cast<int>(per_step * k); }
}  // namespace

int determine_needed_bexp(const UnitObject& unit) {
  const Value value = equations::parser().get("BONUS_EXP", unit);
  const double given = value.is_number() ? value.as_number() : 0.0;
  // A fraction is cut, so 120.7 gives 120 and 0.4 is raised to 1. Without a positive number,
  // internal level 5 costs 300.
  if (given > 0) return std::max(1, static_cast<int>(given));
  return std::max(1, 50 * unit.get_internal_level() + 50);
}

BexpStep get_bexp_cost_for_an_experience_point(int bexp_needed, int exp) {
  const double bonus_per_exp = bexp_needed / 100.0;
  // At 250 points a level, experience 0 costs 2 - 0 = 2 and experience 1 costs 5 - 2 = 3. At 40
  // points, experience 5 gives cost 2 - 2 = 0, raised to 1, and gain 7 - 5 = 2.
  const int cost = mark(bonus_per_exp, exp + 1) - mark(bonus_per_exp, exp);
  int gain = 1;
  if (bexp_needed < kLevelExp) {
    const double exp_per_bonus = 100.0 / bexp_needed;
    const int i = static_cast<int>(static_cast<double>(exp) * bexp_needed / 100.0);
    gain = mark(exp_per_bonus, i + 1) - mark(exp_per_bonus, i);
  }
  return {std::max(1, cost), std::max(1, gain)};
}

BexpLedger::BexpLedger(int pool, int exp, int bexp_needed)
    : original_bexp_(pool), new_bexp_(pool), original_exp_(exp), new_exp_(exp), bexp_needed_(std::max(1, bexp_needed)) {}

bool BexpLedger::add_step() {
  const BexpStep step =
      new_exp_ < kLevelExp ? get_bexp_cost_for_an_experience_point(bexp_needed_, new_exp_) : BexpStep{};
  if (new_exp_ + step.gain > kLevelExp || new_bexp_ < step.cost) return false;
  new_exp_ += step.gain;
  new_bexp_ -= step.cost;
  return true;
}

bool BexpLedger::remove_step() {
  if (new_exp_ <= original_exp_) return false;
  const BexpStep step = get_bexp_cost_for_an_experience_point(bexp_needed_, new_exp_ - 1);
  // Uneven steps could step back past the start: the start holds.
  new_exp_ = std::max(original_exp_, new_exp_ - step.gain);
  // Back at the start the pool is restored outright, so rounding in the step costs cannot create
  // or lose points.
  new_bexp_ = new_exp_ == original_exp_ ? original_bexp_ : new_bexp_ + step.cost;
  return true;
}

void BexpLedger::to_next_level() {
  // The bound is needed: at 100 the step is empty and add_step returns true without moving.
  while (new_exp_ < kLevelExp && add_step()) {
  }
}

bool BexpLedger::reset() {
  if (new_exp_ <= original_exp_) return false;
  new_bexp_ = original_bexp_;
  new_exp_ = original_exp_;
  return true;
}

int BexpLedger::commit() {
  if (new_exp_ <= original_exp_) return 0;
  // The amount is taken before the wrap: from 60 to 100 gives 40, and the unit starts again at 0.
  const int amount = new_exp_ - original_exp_;
  if (new_exp_ >= kLevelExp) new_exp_ = 0;
  original_exp_ = new_exp_;
  original_bexp_ = new_bexp_;
  return amount;
}

void BexpLedger::set_bexp_needed(int bexp_needed) { bexp_needed_ = std::max(1, bexp_needed); }

}  // namespace qv
