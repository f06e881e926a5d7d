/*
 * Gives a unit a footstep rhythm from its tags. play() picks a schedule name, update() looks the
 * name up and moves one frame counter through its steps, and stop() clears both the choice and the
 * counter. Until play() has chosen a schedule, update() returns at once and the counter stands
 * still.
 */
#include "engine/sound/unit_sound.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

struct Step {
  int frame;
  std::string_view entry;  // empty: the cycle starts over
};

struct Schedule {
  std::string_view name;
  std::span<const Step> steps;
};

// The closing step uses up a frame of its own: Flier plays at frame 0 and the step at 20 resets
// the counter, so the effect repeats every 21 updates.
constexpr Step flier_steps[] = {{0, "Flier"}, {20, ""}};
constexpr Step mounted_steps[] = {{0, "Mounted1"}, {3, "Mounted2"}, {10, "Mounted3"}, {21, ""}};
constexpr Step armor_steps[] = {{0, "Armor1"}, {16, "Armor2"}, {32, ""}};
constexpr Step infantry_steps[] = {{0, "Infantry1"}, {8, "Infantry2"}, {16, ""}};
constexpr Step mogall_steps[] = {{0, "Mogall"}, {19, ""}};

// The schedule table (`sound_catalog`).
constexpr std::array<Schedule, 5> sound_catalog = {{
    {"Flier", flier_steps},
    {"Mounted", mounted_steps},
    {"Armor", armor_steps},
    {"Infantry", infantry_steps},
    {"Mogall", mogall_steps},
}};

const Schedule* find_schedule(std::string_view name) {
  for (const Schedule& schedule : sound_catalog)
    if (schedule.name == name) return &schedule;
  return nullptr;
}

// Tag tested, schedule chosen; first match wins.
constexpr std::pair<std::string_view, std::string_view> tag_schedules[] = {
    {"Mogall", "Mogall"}, {"Flying", "Flier"}, {"Mounted", "Mounted"}, {"Armor", "Armor"}};

constexpr double MEAN_VIEW_TILES = 12.5;

}  // namespace

UnitSound::UnitSound(const FootstepUnit& unit, SoundController* controller) : unit_(&unit), controller_(controller) {}

SoundController& UnitSound::sound() const { return controller_ ? *controller_ : get_sound_thread(); }

void UnitSound::play() {
  std::string_view chosen = "Infantry";
  for (const auto& [tag, schedule] : tag_schedules) {
    if (unit_->has_tag(tag)) {
      chosen = schedule;
      break;
    }
  }
  current_sound_ = std::string(chosen);
}

void UnitSound::update(double volume) {
  if (!current_sound_) return;
  if (const Schedule* schedule = find_schedule(*current_sound_)) {
    for (const Step& step : schedule->steps) {
      if (step.frame != frame_) continue;
      if (step.entry.empty()) {
        // The increment below turns -1 into 0, so the next update() plays the first step.
        frame_ = -1;
      } else {
        playing_sound_ = "Map_Step_" + std::string(step.entry);
        sound().play_sfx(*playing_sound_, {.volume = volume});
      }
      break;
    }
  }
  ++frame_;
}

void UnitSound::stop() {
  // With no effect played, sound() is not called, so the program's controller is not created just
  // to stop nothing.
  if (playing_sound_) sound().stop_sfx(*playing_sound_);
  current_sound_.reset();
  playing_sound_.reset();
  frame_ = 0;
}

double free_roam_step_volume(std::optional<double> distance) {
  if (!distance) return 0.0;
  // At 5 tiles this gives 1 - 0.4 = 0.6; from 12.5 tiles on, the clamp holds it at 0.
  return std::max(1.0 - *distance / MEAN_VIEW_TILES, 0.0);
}

}  // namespace qv
