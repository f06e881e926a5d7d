#pragma once
// The object slot of the hand-over memory between screens: a screen hands
// the next one a live object (a menu to sit beside, the combat being run)
// under the same keys as the memory's values. Objects are never saved.

#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

class MemoryObjects {
 public:
  template <class T>
  void set(std::string_view key, std::shared_ptr<T> object) {
    objects_.insert_or_assign(std::string(key), std::any(std::move(object)));
  }
  // The object under the key when it is a T; null when the key is missing
  // or holds something else.
  template <class T>
  std::shared_ptr<T> get(std::string_view key) const {
    const auto found = objects_.find(key);
    if (found == objects_.end()) return nullptr;
    const auto* object = std::any_cast<std::shared_ptr<T>>(&found->second);
    return object ? *object : nullptr;
  }
  bool contains(std::string_view key) const { return objects_.find(key) != objects_.end(); }
  void erase(std::string_view key) {
    const auto found = objects_.find(key);
    if (found != objects_.end()) objects_.erase(found);
  }
  void clear() { objects_.clear(); }

 private:
  std::map<std::string, std::any, std::less<>> objects_;
};

}  // namespace qv
