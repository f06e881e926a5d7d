#pragma once
// The price of bonus experience and the pending spending of it on one
// unit. Bonus points buy experience along a straight line from 0 points
// for 0 experience to `bexp_needed` points for a whole level (100): each
// step costs the whole points between two neighbouring marks of that
// line and gains the experience between two marks, cut toward zero in
// doubles so that the steps add up to exactly the price of a level.
//
// Nothing is spent until commit: the pending figures live here, and the
// screen plays the sounds.

namespace qv {

class UnitObject;

struct BexpStep {
  int cost = 0;  // bonus points
  int gain = 0;  // experience
};

// Bonus points that buy one level of the unit: the project's "BONUS_EXP"
// equation when it gives more than 0, else 50 x its internal level + 50;
// at least 1.
int determine_needed_bexp(const UnitObject& unit);

// The cost and gain of the next step from experience `exp` (0..99), each
// at least 1.
BexpStep get_bexp_cost_for_an_experience_point(int bexp_needed, int exp);

class BexpLedger {
 public:
  BexpLedger(int pool, int exp, int bexp_needed);

  // One step up; false (nothing changes) when it would pass 100 or the
  // pool cannot pay it.
  bool add_step();
  // One step back; false at the starting experience.
  bool remove_step();
  // Steps up while allowed and below 100.
  void to_next_level();
  // Back to the starting figures; false when nothing was pending.
  bool reset();
  // Makes the pending figures the starting ones and gives the experience
  // bought (0: nothing was pending, nothing changes). A whole level
  // bought leaves 0 experience; the caller sets the new level's price.
  int commit();
  void set_bexp_needed(int bexp_needed);

  int original_bexp() const { return original_bexp_; }
  int new_bexp() const { return new_bexp_; }
  int original_exp() const { return original_exp_; }
  int new_exp() const { return new_exp_; }
  int bexp_needed() const { return bexp_needed_; }

 private:
  int original_bexp_;
  int new_bexp_;
  int original_exp_;
  int new_exp_;
  int bexp_needed_;
};

}  // namespace qv
