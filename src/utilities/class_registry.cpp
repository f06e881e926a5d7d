/*
 * Keeps a class tree as a flat list whose entries refer to their children by position, with a map
 * from name to position. Positions stay valid because classes are only appended. Queries by name
 * go through find, and an unknown name gives an empty or false answer, not an error.
 */
#include "utilities/class_registry.h"

#include <stdexcept>

namespace qv {

void ClassFamily::add(std::string name, std::string parent) {
  // Both checks come before any change, so a refused class leaves the family as it was.
  if (positions_.contains(name)) throw std::invalid_argument("class " + name + " is registered already");
  std::size_t parent_position = 0;
  if (!parent.empty()) {
    const auto it = positions_.find(parent);
    if (it == positions_.end())
      throw std::invalid_argument("class " + name + " names unregistered parent " + parent);
    parent_position = it->second;
  }
  const std::size_t position = classes_.size();
  positions_.emplace(name, position);
  classes_.push_back({std::move(name), parent, {}});
  // Linked by position after the push, since growing the vector can move the entries.
  if (!parent.empty()) classes_[parent_position].children.push_back(position);
}

const ClassFamily::Entry* ClassFamily::find(std::string_view name) const {
  const auto it = positions_.find(std::string(name));
  return it == positions_.end() ? nullptr : &classes_[it->second];
}

bool ClassFamily::contains(std::string_view name) const { return find(name) != nullptr; }

std::vector<std::string> ClassFamily::names() const {
  std::vector<std::string> out;
  out.reserve(classes_.size());
  for (const Entry& entry : classes_) out.push_back(entry.name);
  return out;
}

bool ClassFamily::is_a(std::string_view name, std::string_view ancestor) const {
  // The walk ends because a parent is registered before its child, so no chain can loop.
  for (const Entry* entry = find(name); entry; entry = entry->parent.empty() ? nullptr : find(entry->parent))
    if (entry->name == ancestor) return true;
  return false;
}

// The view points into the stored entry, so a later add can invalidate it.
std::string_view ClassFamily::parent_of(std::string_view name) const {
  const Entry* entry = find(name);
  return entry ? std::string_view(entry->parent) : std::string_view();
}

std::vector<std::string> ClassFamily::subclasses(std::string_view name) const {
  std::vector<std::string> out;
  if (const Entry* entry = find(name))
    for (std::size_t child : entry->children) out.push_back(classes_[child].name);
  return out;
}

std::vector<std::string> ClassFamily::recursive_subclasses(std::string_view root) const {
  std::vector<std::string> out;
  if (const Entry* entry = find(root)) collect(*entry, out);
  return out;
}

// Never adds the entry itself; the second loop of its parent's call does that.
void ClassFamily::collect(const Entry& entry, std::vector<std::string>& out) const {
  for (std::size_t child : entry.children) collect(classes_[child], out);
  for (std::size_t child : entry.children) out.push_back(classes_[child].name);
}

}  // namespace qv
