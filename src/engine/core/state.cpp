/*
 * Supplies the neutral behaviour of a screen's hooks: none asks for a repeat, and none has an
 * effect.
 */
#include "engine/core/state.h"

#include <utility>

namespace qv {

State::State(std::string name, StateContext& context) : name_(std::move(name)), context_(context) {}

State::~State() = default;

HookResult State::start() { return HookResult::None; }
HookResult State::begin() { return HookResult::None; }
HookResult State::take_input(std::string_view) { return HookResult::None; }
HookResult State::update() { return HookResult::None; }
// Passing the surface on unchanged lets the next state draw over what is there.
Surface State::draw(Surface surface) { return surface; }
bool State::covers_screen(const Surface&) const { return false; }
void State::end() {}
void State::finish() {}

}  // namespace qv
