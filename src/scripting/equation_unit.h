#pragma once
// EquationUnit: the `unit` the stored equations are called with. One Python
// object per table of compiled equations, made once and pointed at each
// call's unit in place, so a call builds no view, no stat map and no
// argument conversion. The two reads every stat name of an equation text
// turns into, `unit.stats.get(nid, default)` and `unit.stat_bonus(nid)`,
// and `unit.tags` go straight to the unit; every other name, item, comparison or
// assignment goes on to the unit's full view, so a text sees the same unit
// either way. Internal to src/scripting; main thread only.

#include <pybind11/pybind11.h>

#include <memory>

namespace qv {
class UnitObject;
}

namespace qv::python {

class EquationUnit {
 public:
  // The unit a call is about; shared with the Python functions that read it.
  struct Slot {
    const UnitObject* unit = nullptr;
  };

  // Points the object at a unit until it goes, then back at the unit it
  // stood for before (a nested call may be about another unit).
  class Binding {
   public:
    Binding(Slot& slot, const UnitObject& unit) : slot_(slot), previous_(slot.unit) { slot_.unit = &unit; }
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;
    ~Binding() { slot_.unit = previous_; }

   private:
    Slot& slot_;
    const UnitObject* previous_;
  };

  EquationUnit();
  EquationUnit(const EquationUnit&) = delete;
  EquationUnit& operator=(const EquationUnit&) = delete;
  // Lets its object go unseen once the interpreter has ended.
  ~EquationUnit();

  const pybind11::object& object() const { return object_; }
  [[nodiscard]] Binding bind(const UnitObject& unit) { return Binding(*slot_, unit); }
  // The unit `candidate` stands for: this object's current unit, else the
  // unit of a unit view (pybind11::cast_error for anything else).
  const UnitObject& unit_of(const pybind11::handle& candidate) const;

 private:
  std::shared_ptr<Slot> slot_;
  pybind11::object object_;
};

}  // namespace qv::python
