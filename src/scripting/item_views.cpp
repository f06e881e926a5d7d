/*
 * Shows items, skills and their components to Python. An attribute that an item or skill does not
 * bind goes to component_view, which packs the owner and a nid into a ComponentView; that view
 * searches the owner again at each access instead of keeping a component pointer. Owners reach
 * Python through wrap, which shares ownership when the game's registry holds that very object and
 * otherwise lends a plain reference. Values go out as proxies that find their storage anew, so a
 * script's change lands in the live object.
 */
#include <fmt/format.h>
#include <pybind11/stl.h>

#include <string>

#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "scripting/object_views.h"
#include "scripting/python_value.h"
#include "scripting/value_proxy.h"

namespace py = pybind11;

namespace qv::python {

namespace {

// One component of an item or skill, found by nid in its owner at every
// access.
class ComponentView {
 public:
  ComponentView(std::function<Component*()> find, std::string nid) : find_(std::move(find)), nid_(std::move(nid)) {}

  // Turns a failed search into AttributeError, so a script that kept a view past its component's
  // removal gets a Python exception and not a stale pointer.
  Component& component() const {
    Component* found = find_();
    if (!found) throw py::attribute_error(fmt::format("the component {} is gone", nid_));
    return *found;
  }
  // Still answers after the component is gone, because it reads the stored name and does no
  // search.
  const std::string& nid() const { return nid_; }
  // The proxy gets a copy of the finder, not a pointer to this view, so it may outlive the view. A
  // null answer means the component is gone.
  ValueProxy::Root value_root() const {
    return [find = find_](bool for_change) -> Value* {
      Component* found = find();
      if (!found) return nullptr;
      // A component that reads its class's default takes its own copy
      // before a change, so the class default never changes.
      if (for_change && !found->holds_own_value()) found->set_value(found->value());
      // The const is cast off to fit the root's signature. When for_change is true, the step above
      // has already made this the component's own value.
      return const_cast<Value*>(&found->value());
    };
  }
  py::object value() const { return ValueProxy::view(value_root(), {}, component().value()); }
  void set_value(const py::handle& value) const { component().set_value(to_value(value)); }
  // The object the component belongs to (a sub-item's components answer
  // to the parent item).
  py::object owner() const {
    // The finder knows only the common base, so the casts tell an item's component from a skill's;
    // a component that is neither has no owner to show and gives None.
    Component& c = component();
    if (auto* item_component = dynamic_cast<ItemComponent*>(&c)) return view_of(item_component->item);
    if (auto* skill_component = dynamic_cast<SkillComponent*>(&c)) return view_of(skill_component->skill);
    return py::none();
  }

 private:
  std::function<Component*()> find_;
  std::string nid_;
};

template <typename Owner>
py::object component_view(Owner& owner, const std::string& nid) {
  // A nid that is missing now gives None. One that disappears later makes the view raise instead,
  // through component().
  if (!owner.component(nid)) return py::none();
  // `held` keeps an owner from the registry alive for as long as the view or any proxy made from
  // it exists.
  return py::cast(ComponentView([held = shared_of(owner), nid] { return static_cast<Component*>(held->component(nid)); },
                                nid));
}

template <typename Owner>
py::list component_list(Owner& owner) {
  py::list out;
  // The list is new at each read: appending to it in Python leaves the owner unchanged, while the
  // views inside it act on the live components.
  for (const auto& c : owner.components) out.append(component_view(owner, c.nid()));
  return out;
}

// What items and skills share.
template <typename Owner>
py::class_<Owner, std::shared_ptr<Owner>> bind_component_object(py::module_& module, const char* name,
                                                                 const char* doc) {
  using O = Owner;
  // The shared_ptr holder lets a wrapper share ownership with the registry; wrap relies on it when
  // it casts a shared pointer.
  py::class_<O, std::shared_ptr<O>> cls(module, name, doc);
  cls.def_property_readonly("uid", [](const O& o) { return o.uid; })
      .def_property_readonly("nid", [](const O& o) { return o.nid; })
      .def_readwrite("name", &O::name)
      .def_readwrite("owner_nid", &O::owner_nid)
      .def_readwrite("desc", &O::desc)
      .def_readwrite("icon_nid", &O::icon_nid)
      .def_property_readonly("icon_index", [](const O& o) { return position_to_python(o.icon_index); })
      .def_property(
          "data",
          [](O& o) {
            // The flag is ignored because `data` belongs to the object itself, with no class
            // default to protect.
            return py::cast(ValueProxy([held = shared_of(o)](bool) { return &held->data; }, {}));
          },
          [](O& o, const py::handle& value) { o.data = to_value(value); })
      .def_property_readonly("components", [](O& o) { return component_list(o); })
      .def_property_readonly("tags", &O::tags)
      .def("__getattr__",
           [](O& o, const std::string& attribute) -> py::object {
             // Python comes here only after the normal lookup fails, so the bound `name` wins over
             // a component of that nid. Double-underscore names must raise: with None as the
             // answer, hasattr would report every optional protocol hook as present.
             if (attribute.starts_with("__")) throw py::attribute_error(attribute);
             return component_view(o, attribute);
           })
      .def("__eq__", [](const O& o, const py::object& other) {
        // The type test comes first, so comparing with a foreign object gives False instead of a
        // failed cast, and an item and a skill that both have uid 5 stay unequal.
        return py::isinstance<O>(other) && other.cast<const O&>().uid == o.uid;
      })
      .def("__hash__", [](const O& o) { return py::hash(py::int_(o.uid)); })
      .def("__str__", &O::str)
      .def("__repr__", &O::str);
  return cls;
}

}  // namespace

namespace {

template <typename Object>
std::shared_ptr<Object> held_or_not(const Object& object, std::shared_ptr<Object> held) {
  // The uid alone is not enough: the registry may hold nothing under it, or a different object
  // such as the original of a copy.
  if (held.get() == &object) return held;
  // The aliasing constructor with an empty owner: get() returns the object, use_count() is 0 and
  // nothing is ever freed through it. wrap tests for that zero.
  return std::shared_ptr<Object>(std::shared_ptr<Object>(), const_cast<Object*>(&object));
}

template <typename Object>
py::object wrap(const Object* object) {
  if (!object) return py::none();
  std::shared_ptr<Object> held = shared_of(*object);
  if (held.use_count() > 0) return py::cast(std::move(held));
  // The wrapper neither frees the object nor keeps it alive, so the object must outlast its use in
  // Python.
  return py::cast(object, py::return_value_policy::reference);
}

}  // namespace

std::shared_ptr<ItemObject> shared_of(const ItemObject& item) { return held_or_not(item, game().get_item(item.uid)); }
std::shared_ptr<SkillObject> shared_of(const SkillObject& skill) {
  return held_or_not(skill, game().get_skill(skill.uid));
}

py::object view_of(const ItemObject* item) { return wrap(item); }
py::object view_of(const SkillObject* skill) { return wrap(skill); }

void bind_item_views(py::module_& module) {
  // `item` and `skill` both call owner(), so either name answers with whichever object holds the
  // component.
  py::class_<ComponentView>(module, "ComponentView", "One component of an item or a skill.")
      .def_property_readonly("nid", &ComponentView::nid)
      .def_property("value", &ComponentView::value, &ComponentView::set_value)
      .def_property_readonly("item", &ComponentView::owner)
      .def_property_readonly("skill", &ComponentView::owner)
      .def("name", [](const ComponentView& view) { return view.component().name(); })
      .def("defines", [](const ComponentView& view,
                         const std::string& attribute) { return view.component().defines(attribute); })
      .def("__repr__", [](const ComponentView& view) {
        return fmt::format("{}: {}", view.nid(), py::repr(view.value()).cast<std::string>());
      });

  using I = ItemObject;
  // For `parent_item`, the locked pointer lives until the return expression ends, which keeps the
  // parent alive while view_of takes its own share; an expired parent reads as None.
  bind_component_object<I>(module, "ItemObject", "One item in play.")
      .def_readwrite("droppable", &I::droppable)
      .def_readwrite("subitem_uids", &I::subitem_uids)
      .def_property_readonly("subitems",
                             [](const I& item) {
                               py::list out;
                               for (const auto& sub : item.subitems) out.append(view_of(sub.get()));
                               return out;
                             })
      .def_property_readonly("parent_item", [](const I& item) { return view_of(item.parent_item.lock().get()); })
      .def_readwrite("command_item_uid", &I::command_item_uid)
      .def_property_readonly("command_item", [](const I& item) { return view_of(item.command_item.get()); });

  using S = SkillObject;
  bind_component_object<S>(module, "SkillObject", "One skill held by one unit.")
      .def_readwrite("initiator_nid", &S::initiator_nid)
      .def_readwrite("subskill_uid", &S::subskill_uid)
      .def_property_readonly("subskill", [](const S& skill) { return view_of(skill.subskill.get()); })
      .def_property_readonly("parent_skill", [](const S& skill) { return view_of(skill.parent_skill.lock().get()); });
}

}  // namespace qv::python
