/*
 * Lends each skill walk a list from one shared pool and logs skipped answers. Walks must end in
 * the reverse order of their start, because the depth picks the list.
 */
#include "engine/component_system/hook_dispatch.h"

namespace qv::hook_dispatch {

namespace {

using SkillList = std::vector<std::shared_ptr<SkillObject>>;

// One buffer per nesting depth of dispatcher calls; each keeps its room.
struct WalkBuffers {
  // Held by pointer, so a list stays in place when a nested walk grows this vector.
  std::vector<std::unique_ptr<SkillList>> buffers;
  std::size_t depth = 0;
};

WalkBuffers& walk_buffers() {
  static WalkBuffers buffers;
  return buffers;
}

}  // namespace

void warn_nothing(std::string_view hook, const Component& component) {
  QV_WARNING("Hook {}: component {} answered nothing; the answer is skipped", hook, component.nid());
}

SkillWalk::SkillWalk(const UnitObject& unit) {
  WalkBuffers& pool = walk_buffers();
  if (pool.depth == pool.buffers.size()) pool.buffers.push_back(std::make_unique<SkillList>());
  skills_ = pool.buffers[pool.depth++].get();
  const SkillList& visible = unit.skills();
  skills_->assign(visible.begin(), visible.end());
}

SkillWalk::~SkillWalk() {
  // Releases the shared skills but keeps the capacity.
  skills_->clear();
  --walk_buffers().depth;
}

}  // namespace qv::hook_dispatch
