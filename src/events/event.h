#pragma once
// A running event: a stored event started by a trigger record, with the
// local arguments it took from that record. The manager keeps it until its
// state ends it; its save form holds its nid and its arguments.

#include <memory>
#include <string>

#include "data/database/event_prefab.h"
#include "engine/game/controllers/triggers.h"
#include "utilities/value.h"

namespace qv {

class Event {
 public:
  Event(const EventPrefab& prefab, const EventTrigger& trigger);

  const std::string& nid() const { return nid_; }
  const EventPrefab& prefab() const { return prefab_; }
  // Shared with the event's evaluator, so commands may add to them.
  Value& local_args() { return local_args_; }
  const Value& local_args() const { return local_args_; }

  // "nid" and the tagged local arguments; a combat's playback is not kept.
  Value save() const;
  // Rebuilt from its stored event; when that is gone (a script started by
  // name, a changed project), from nothing, with a warning naming it.
  static std::shared_ptr<Event> restore(const Value& saved);

 private:
  EventPrefab prefab_;
  std::string nid_;
  Value local_args_;
};

}  // namespace qv
