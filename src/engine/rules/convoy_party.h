#pragma once
// What the convoy rules see of the current party: its convoy, its living
// units, which of them take part in the level, and the game's item
// registry for items that leave play. GameConvoyParty answers from the
// game object; tests give lists of their own.

#include <memory>
#include <vector>

namespace qv {

class ItemObject;
class UnitObject;

class ConvoyParty {
 public:
  virtual ~ConvoyParty() = default;

  // The current party's convoy, items in order; changed in place.
  virtual std::vector<std::shared_ptr<ItemObject>>& convoy() = 0;
  // The current party's living units, in its preparation order.
  virtual std::vector<std::shared_ptr<UnitObject>> units() = 0;
  // On the map, or carried by a unit.
  virtual bool on_map_or_carried(const UnitObject& unit) = 0;
  // Forgets an item that has left play, so later saves no longer hold it.
  virtual void unregister_item(const ItemObject& item) = 0;
};

// The game object's current party (`game.party`).
class GameConvoyParty final : public ConvoyParty {
 public:
  std::vector<std::shared_ptr<ItemObject>>& convoy() override;
  std::vector<std::shared_ptr<UnitObject>> units() override;
  bool on_map_or_carried(const UnitObject& unit) override;
  void unregister_item(const ItemObject& item) override;
};

}  // namespace qv
