#pragma once
// Test doubles for the state stack: a context with plain members (memory,
// frame time, the machine), and a recording state that logs each hook call
// as "name.hook" and runs scripted actions per state name and hook.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/map_view_interfaces.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state.h"
#include "engine/core/state_context.h"
#include "engine/core/state_machine.h"
#include "engine/platform/surface.h"
#include "utilities/value.h"

namespace qv::test {

class TestContext : public StateContext {
 public:
  Value& memory() override { return memory_; }
  MemoryObjects& memory_objects() override { return memory_objects_; }
  StateMachine& state() override { return *machine; }
  std::int64_t get_time() const override { return time; }
  void add_playtime(std::int64_t ms) override { playtime += ms; }
  MapPresentation map_presentation() override { return no_level.view(); }

  Value memory_ = Value::dict();
  MemoryObjects memory_objects_;
  std::int64_t time = 0;
  std::int64_t playtime = 0;
  StateMachine* machine = nullptr;
  NullMapPresentation no_level;
};

// What a recording state does in one hook: run `action` (if any), then
// answer "repeat" when asked. A script marked `once` applies to the first
// call of the hook only.
struct HookScript {
  std::function<void(StateMachine&)> action;
  bool repeat = false;
  bool once = true;
};

// Hook log and scripts shared by every recording state of one test.
struct Recorder {
  std::vector<std::string> log;
  // state name -> hook name -> script
  std::map<std::string, std::map<std::string, HookScript>> scripts;
  int destroyed = 0;
  // The states whose draws cover the whole screen.
  std::set<std::string> covering;

  void on(const std::string& state, const std::string& hook, HookScript script) {
    scripts[state][hook] = std::move(script);
  }
};

// A state that logs each of its hooks; names starting with "t" are
// transparent.
class RecordingState : public State {
 public:
  RecordingState(std::string name, StateContext& context, Recorder& recorder)
      : State(std::move(name), context), recorder_(recorder) {
    transparent = this->name().rfind('t', 0) == 0;
  }
  ~RecordingState() override { ++recorder_.destroyed; }

  HookResult start() override { return run("start"); }
  HookResult begin() override { return run("begin"); }
  HookResult take_input(std::string_view event) override {
    last_event = std::string(event);
    return run("take_input");
  }
  HookResult update() override { return run("update"); }
  // A draw that a state above hides is logged as "name.draw hidden".
  Surface draw(Surface surface) override {
    run(context().state().drawing_hidden() ? "draw hidden" : "draw");
    return surface;
  }
  bool covers_screen(const Surface&) const override { return recorder_.covering.contains(name()); }
  void end() override { run("end"); }
  void finish() override { run("finish"); }

  std::string last_event;

 private:
  HookResult run(const std::string& hook) {
    recorder_.log.push_back(name() + "." + hook);
    auto state_scripts = recorder_.scripts.find(name());
    if (state_scripts == recorder_.scripts.end()) return HookResult::None;
    auto script = state_scripts->second.find(hook);
    if (script == state_scripts->second.end()) return HookResult::None;
    // A copy: the action may add scripts, and a `once` script is dropped.
    const HookScript current = script->second;
    if (current.once) state_scripts->second.erase(script);
    if (current.action) current.action(context().state());
    return current.repeat ? HookResult::Repeat : HookResult::None;
  }

  Recorder& recorder_;
};

// A small name table of recording states: "a" ... "d" opaque, "ta" ... "td"
// transparent.
inline std::span<const StateNameRow> recording_table() {
  static constexpr StateNameRow rows[] = {
      {"a", "RecordingState", false},  {"b", "RecordingState", false},
      {"c", "RecordingState", false},  {"d", "RecordingState", false},
      {"ta", "RecordingState", true},  {"tb", "RecordingState", true},
      {"tc", "RecordingState", true},  {"td", "RecordingState", true},
      {"title_start", "RecordingState", false},
  };
  return rows;
}

// A machine over the recording table, wired to its context and recorder.
struct RecordingStack {
  explicit RecordingStack(std::span<const StateNameRow> table = recording_table())
      : machine(context, make_registry(table)) {
    context.machine = &machine;
  }

  StateRegistry make_registry(std::span<const StateNameRow> table) {
    StateRegistry registry(table);
    registry.register_class("RecordingState", [this](std::string name, StateContext& ctx) {
      return std::unique_ptr<State>(std::make_unique<RecordingState>(std::move(name), ctx, recorder));
    });
    return registry;
  }

  // One frame as the frame loop runs it: update with the event, then again
  // with no event for as long as a state answers "repeat".
  void frame(std::string_view event = {}) {
    StateMachine::UpdateResult result = machine.update(event, surface);
    while (result.repeat) result = machine.update({}, surface);
  }

  // The log since the last call, emptied.
  std::vector<std::string> take_log() {
    std::vector<std::string> log;
    log.swap(recorder.log);
    return log;
  }

  Recorder recorder;
  TestContext context;
  StateMachine machine;
  Surface surface{240, 160, false};
};

}  // namespace qv::test
