/*
 * Turns a declared spec into component instances and answers questions about the class. Creation
 * runs from `make` through the virtual `instantiate`, which picks the object's type, and back to
 * `make`, which binds class and value. Hook thunks and the names they add belong to the class, so
 * its instances share them. Skill components of the lending nid are also counted across the
 * program while they live.
 */
#include "data/database/component_class.h"

#include <array>
#include <atomic>

#include "data/database/component.h"
#include "data/database/lending_census.h"
#include "utilities/text_utils.h"

namespace qv {

namespace {

// Attributes that every component answers, whatever its class.
constexpr std::array<std::string_view, 13> kBaseAttributes = {
    "nid", "desc", "author", "expose", "paired_with", "tag", "value",
    "name", "class_name", "defines", "copy", "save", "options",
};

std::atomic<std::size_t> live_lenders{0};

// Owns a lending component and counts it while it lives. The component is
// handed out through this owner's count, so every copy of the pointer
// keeps the owner, and the census, alive.
struct CountedLender {
  explicit CountedLender(std::shared_ptr<Component> lender) : component(std::move(lender)) { ++live_lenders; }
  ~CountedLender() { --live_lenders; }
  CountedLender(const CountedLender&) = delete;
  CountedLender& operator=(const CountedLender&) = delete;
  std::shared_ptr<Component> component;
};

}  // namespace

// The relaxed load gives a count but orders no other memory, so it must not be used to tell
// whether a lender's other effects are visible.
std::size_t live_lending_components() { return live_lenders.load(std::memory_order_relaxed); }

ComponentClass::ComponentClass(ComponentFamily family, ComponentSpec spec)
    : family_(family), spec_(std::move(spec)) {}

std::string ComponentClass::name() const { return ignore_numbers(camel_case(spec_.class_name)); }

// The result is a sort key: a tag that is third in its family's table gives 2, a null or unknown
// one gives 100. Unknown groups sort last only while neither table has more than 100 entries.
int ComponentClass::tag_position() const {
  const Value& tag = spec_.tag.value;
  const auto position_in = [&tag]<typename Tags>() -> int {
    const auto member = enum_from_value<Tags>(tag);
    if (!member) return 100;
    const auto entries = enum_entries<Tags>();
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].member == *member) return static_cast<int>(i);
    return 100;
  };
  return family_ == ComponentFamily::Item ? position_in.template operator()<ItemTags>()
                                          : position_in.template operator()<SkillTags>();
}

bool ComponentClass::defines(std::string_view attribute) const {
  for (std::string_view base : kBaseAttributes)
    if (base == attribute) return true;
  if (family_ == ComponentFamily::Item && attribute == "item") return true;
  if (family_ == ComponentFamily::Skill && (attribute == "skill" || attribute == "ignore_conditional")) return true;
  return defined_.contains(std::string(attribute));
}

// Names are only added here: a second call replaces the thunks but leaves the names of the earlier
// ones defined. A thunk at an index past the end of `names` is still stored, without a name.
void ComponentClass::set_hooks(std::vector<HookFn> hooks, std::span<const std::string_view> names) {
  for (std::size_t i = 0; i < hooks.size() && i < names.size(); ++i)
    if (hooks[i]) defined_.insert(std::string(names[i]));
  hooks_ = std::move(hooks);
}

std::shared_ptr<ComponentClass> ComponentClass::placeholder(ComponentFamily family, std::string nid) {
  ComponentSpec spec{.class_name = "UnregisteredComponent", .nid = std::move(nid), .tag = {}, .expose = {}, .value = {}, .desc = {}};
  auto klass = std::make_shared<ComponentClass>(family, std::move(spec));
  klass->placeholder_ = true;
  return klass;
}

std::shared_ptr<Component> ComponentClass::make(Value value) const {
  std::shared_ptr<Component> component = instantiate();
  // The class must already be owned by a shared_ptr, or shared_from_this throws std::bad_weak_ptr.
  // The component then keeps its class alive, which is what holds a placeholder class that no
  // registry lists.
  component->class_ = shared_from_this();
  if (!value.is_none()) component->own_value_ = std::move(value);
  if (family_ == ComponentFamily::Skill && spec_.nid == kLendingComponent) {
    auto counted = std::make_shared<CountedLender>(std::move(component));
    // The aliasing pointer points at the component but shares the count of its CountedLender, so
    // the last copy to go destroys the owner and lowers the census.
    return std::shared_ptr<Component>(counted, counted->component.get());
  }
  return component;
}

std::shared_ptr<Component> ComponentClass::instantiate() const {
  if (family_ == ComponentFamily::Item) return std::make_shared<ItemComponent>();
  return std::make_shared<SkillComponent>();
}

}  // namespace qv
