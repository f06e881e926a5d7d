#pragma once
// VarsView: Python's live view of the game's or the level's variables (a
// PrimitiveCounter the game object holds). Every access finds the store
// afresh through the game, so a view kept across a new game or level reads
// the store in place now; writes land in the engine's store and are checked
// as the store checks them (a value that is not plain data raises
// ValueError and changes nothing). Reading an absent name by index gives 0,
// as the engine's store does; a dict or list kept there is a ValueProxy, so
// changing it in place changes the store. Internal to src/scripting.

#include <pybind11/pybind11.h>

namespace qv {
class PrimitiveCounter;
}

namespace qv::python {

class VarsView {
 public:
  using Store = PrimitiveCounter& (*)();

  explicit VarsView(Store store) : store_(store) {}

  PrimitiveCounter& store() const { return store_(); }
  pybind11::object get_item(const std::string& key) const;
  pybind11::object get(const std::string& key, const pybind11::object& fallback) const;

 private:
  Store store_;
};

void bind_vars_view(pybind11::module_& module);

// Views of game().game_vars and game().level_vars.
pybind11::object game_vars_view();
pybind11::object level_vars_view();

}  // namespace qv::python
