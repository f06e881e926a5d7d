// The scene commands around an event's dialog: a cover over the screen,
// the picture behind the faces, the map cursor and camera, and the shake
// of map and picture. The cover and the picture belong to the event and
// end with it; cursor and camera belong to the game. None is an action.

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "data/resources/panorama.h"
#include "data/resources/resources.h"
#include "engine/game/game_state.h"
#include "utilities/cosmetic_random.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/map/camera.h"
#include "engine/map/level_cursor.h"
#include "engine/map/level_view.h"
#include "events/commands/command_conventions.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "events/event_services.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// A hold of a third more than the transition, whole ms.
std::int64_t transition_hold(int speed) { return static_cast<std::int64_t>(speed * 1.33); }

// Fills in the event's cover (direction, speed, colour, picture) and only then starts its clock
// and any hold. A command without a direction toggles: a cover whose state is "close" opens, and
// one in another state, including an empty one, closes.
void transition(Event& event, const CommandArguments& args, const FlagSet& flags) {
  EventTransition& cover = event.transition;
  std::string direction = args.text("direction");
  // The direction is kept in lower case because the toggle below compares the stored state with
  // "close"; a stored "Close" would make the next bare transition close again instead of opening.
  // The unsigned char parameter keeps tolower defined for bytes above 127.
  std::ranges::transform(direction, direction.begin(), [](unsigned char c) { return std::tolower(c); });
  if (direction.empty()) direction = cover.state == "close" ? "open" : "close";
  cover.state = direction;
  const std::int64_t speed = args.number("speed", 0);
  // A speed of zero, or none given, takes the default; a negative one is raised to 1, so the
  // stored speed from a command is at least 1.
  cover.speed = speed == 0 ? EventTransition::default_speed : static_cast<int>(std::max<std::int64_t>(speed, 1));
  cover.color = {0, 0, 0, 255};
  // Black stands unless the argument is a sequence of at least three items. Extra items are
  // ignored, and the alpha stays 255.
  if (const Value color = args.value("color3"); color.is_sequence() && color.items().size() >= 3) {
    auto channel = [&](std::size_t i) {
      const Value& part = color.items()[i];
      // Each channel is cut to 0..255 before the narrowing cast, which would otherwise wrap, and a
      // part that is not a number counts as 0: (300, -5, "x") becomes (255, 0, 0).
      return static_cast<std::uint8_t>(std::clamp<std::int64_t>(part.is_number() ? static_cast<std::int64_t>(part.as_number()) : 0, 0, 255));
    };
    cover.color = {channel(0), channel(1), channel(2), 255};
  }
  // Dropped before the lookup, so a transition with no panorama, or an unknown one, does not keep
  // the picture of the transition before it.
  cover.background.reset();
  if (auto panorama = event.services().resources().panoramas.get_shared(args.text("panorama")))
    cover.background = std::make_shared<PanoramaBackground>(std::move(panorama));
  // While skipping the start stays in the past, so the cover is at its end.
  if (event.do_skip) return;
  cover.update = event.game_state().get_time();
  // The hold outlasts the cover's movement: a speed of 1000 holds the event for 1330 ms.
  if (command_flags(event, flags).blocks) timed_hold(event, transition_hold(cover.speed));
}

// An empty nid removes the picture, while an unknown nid leaves the current one in place. In both
// cases the portraits are still cleared unless "keep_portraits" is given.
void change_background(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const std::string nid = args.text("panorama");
  if (nid.empty()) {
    event.background.reset();
  } else if (auto panorama = event.services().resources().panoramas.get_shared(nid)) {
    // Only a panorama of a single frame scrolls; with more frames the "scroll" flag has no effect
    // and the frames are shown by a PanoramaBackground. The frame count is read before the pointer
    // is moved away.
    if (flags.contains("scroll") && panorama->num_frames <= 1) {
      auto scrolling = std::make_unique<ScrollingBackground>(std::move(panorama));
      scrolling->scroll_speed = static_cast<int>(args.number("speed", 50));
      event.background = std::move(scrolling);
    } else {
      event.background = std::make_unique<PanoramaBackground>(std::move(panorama));
    }
  }
  if (!flags.contains("keep_portraits")) event.portraits.clear();
}

void pause_background(Event& event, const CommandArguments& args, const FlagSet&) {
  if (!event.background) {
    QV_WARNING("No current background to pause!");
    return;
  }
  // The test is for the argument's presence, not its value, so a "pause_at" of 0 is passed on as 0
  // and does not fall into the plain pause.
  if (args.contains("pause_at"))
    event.background->pause(static_cast<int>(args.number("pause_at")));
  else
    event.background->pause();
}

void unpause_background(Event& event, const CommandArguments&, const FlagSet&) {
  if (!event.background) {
    QV_WARNING("No current background to unpause");
    return;
  }
  event.background->unpause();
}

// Null when there is no level view; each caller in this group checks for that and then leaves
// cursor and camera alone.
LevelView* level_of(Event& event) { return event.game_state().level_view(); }

void disp_cursor(Event& event, const CommandArguments& args, const FlagSet&) {
  LevelView* level = level_of(event);
  LevelCursor* cursor = level ? level->cursor() : nullptr;
  if (!cursor) return;
  // A value that is not a boolean counts as false and hides the cursor, so callers that queue this
  // command, such as flicker_cursor, must pass a boolean and not the text "true".
  const Value shown = args.value("show_cursor");
  if (shown.is_bool() ? shown.as_bool() : false)
    cursor->show();
  else
    cursor->hide();
}

// Where the camera goes for a tile: kept within the view's margins, or
// centred on it.
enum class Framing { margins, centre };

// The shared body of move_cursor and center_cursor, which differ only in the framing and in the
// nid used for the failure message. The position is resolved before anything is touched, so a bad
// one moves neither cursor nor camera.
void point_cursor(Event& event, const CommandArguments& args, const FlagSet& flags, std::string_view nid,
                  Framing framing) {
  const std::optional<Point> tile = _parse_pos(event, args.value("position"));
  if (!tile) {
    command_failed(nid, "Could not determine position from {}", args.text("position"));
    return;
  }
  LevelView* level = level_of(event);
  if (!level) return;
  // Cursor and camera are checked separately: without a cursor the camera still goes to the tile.
  if (LevelCursor* cursor = level->cursor()) cursor->set_pos(*tile);
  Camera* camera = level->camera();
  if (!camera) return;
  const CommandFlags general = command_flags(event, flags);
  // The immediate path returns before the pan speed and the pause, so "speed" is ignored here and
  // the event is not paused.
  if (general.immediate) {
    if (framing == Framing::margins)
      camera->force_xy(tile->x, tile->y);
    else
      camera->force_center(tile->x, tile->y);
    return;
  }
  if (args.contains("speed")) camera->do_slow_pan(args.number("speed"));
  if (framing == Framing::margins)
    camera->set_xy(tile->x, tile->y);
  else
    camera->set_center(tile->x, tile->y);
  // Only a blocking command pushes the camera state and pauses the event; otherwise the camera has
  // its target and the event runs on with its next command.
  if (general.blocks) {
    event.game_state().state().change("move_camera");
    event.state = EventRunState::paused;
  }
}

void move_cursor(Event& event, const CommandArguments& args, const FlagSet& flags) {
  point_cursor(event, args, flags, "move_cursor", Framing::margins);
}

void center_cursor(Event& event, const CommandArguments& args, const FlagSet& flags) {
  point_cursor(event, args, flags, "center_cursor", Framing::centre);
}

// Points at the tile, shows the cursor a second, then hides it.
void flicker_cursor(Event& event, const CommandArguments& args, const FlagSet& flags) {
  // Nothing moves during this call. It queues move_cursor, disp_cursor, a wait and a second
  // disp_cursor, in that order, and each does its work when its own turn comes.
  EventParameters move;
  move.set("Position", *args.get("position"));
  FlagSet move_flags;
  // Only "immediate" is handed on to the move; other flags given to this command are not.
  if (flags.contains("immediate")) move_flags.insert("immediate");
  queue_command_record(event, "move_cursor", std::move(move), std::move(move_flags));
  auto show = [&](bool shown) {
    EventParameters parameters;
    parameters.set("ShowCursor", Value(shown));
    queue_command_record(event, "disp_cursor", std::move(parameters));
  };
  show(true);
  // During a skip only the wait is left out. The hiding command is still queued, so the cursor
  // ends hidden either way.
  if (!event.do_skip) {
    EventParameters wait;
    wait.set("Time", Value(std::int64_t{1000}));
    queue_command_record(event, "wait", std::move(wait));
  }
  show(false);
}

using Offsets = std::vector<engine::Point>;

// Returns sixteen offsets with x and y drawn separately. Both bounds are included, so -4 to 4
// gives nine values per axis. With `only_ends` an axis is either `low` or `high`: for -1 and 1
// that leaves four diagonal offsets and never {0, 0}.
Offsets random_offsets(int low, int high, bool only_ends) {
  Offsets out(16);
  std::uniform_int_distribution<int> draw(low, high);
  std::uniform_int_distribution<int> end(0, 1);
  for (auto& offset : out) {
    if (only_ends)
      offset = {end(cosmetic_random()) ? high : low, end(cosmetic_random()) ? high : low};
    else
      offset = {draw(cosmetic_random()), draw(cosmetic_random())};
  }
  return out;
}

// Gives the cycle of offsets for a named shake. An unknown name gives no value, which is how
// screen_shake can refuse it before it touches the camera or the picture.
std::optional<Offsets> shake_offsets(std::string_view type) {
  if (type == "default") return Offsets{{0, -2}, {0, -2}, {0, 0}, {0, 0}};
  if (type == "combat") return Offsets{{-3, -3}, {0, 0}, {3, 3}, {0, 0}};
  if (type == "kill") return Offsets{{3, 3}, {0, 0}, {0, 0}, {3, 3}, {-3, -3}, {3, 3}, {-3, -3}, {0, 0}};
  // Drawn from the decoration generator: shaking never moves the game's
  // seeded streams.
  if (type == "random") return random_offsets(-4, 4, false);
  if (type == "celeste") return random_offsets(-1, 1, true);
  return std::nullopt;
}

void screen_shake(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const std::string type = args.text("shake_type").empty() ? "default" : args.text("shake_type");
  // The offsets are fetched once and given to both camera and picture. Fetching them twice would
  // give the random kinds two different lists, and map and picture would shake apart.
  std::optional<Offsets> offsets = shake_offsets(type);
  if (!offsets) {
    QV_ERROR("shake mode {} not recognized by screen shake command.", type);
    return;
  }
  const std::int64_t duration = args.number("duration");
  // Camera and picture get a length that is never negative: -100 becomes 0.
  const std::int64_t lasting = std::max<std::int64_t>(duration, 0);
  if (LevelView* level = level_of(event))
    if (Camera* camera = level->camera()) camera->set_shake(*offsets, lasting);
  if (event.background) event.background->set_shake(*offsets, static_cast<int>(lasting));
  // The hold comes even while skipping.
  if (command_flags(event, flags).blocks) timed_hold(event, duration);
}

// Stops both halves that screen_shake started; each is checked on its own, since an event can have
// a picture without a level, or the reverse.
void screen_shake_end(Event& event, const CommandArguments&, const FlagSet&) {
  if (LevelView* level = level_of(event))
    if (Camera* camera = level->camera()) camera->reset_shake();
  if (event.background) event.background->reset_shake();
}

}  // namespace

// flicker_cursor queues "move_cursor" and "disp_cursor" by these names, so renaming either here
// means changing it there too.
void register_scene_commands(EventCommandCatalog& catalog) {
  catalog.add("transition", transition);
  catalog.add("change_background", change_background);
  catalog.add("pause_background", pause_background);
  catalog.add("unpause_background", unpause_background);
  catalog.add("disp_cursor", disp_cursor);
  catalog.add("move_cursor", move_cursor);
  catalog.add("center_cursor", center_cursor);
  catalog.add("flicker_cursor", flicker_cursor);
  catalog.add("screen_shake", screen_shake);
  catalog.add("screen_shake_end", screen_shake_end);
}

}  // namespace qv
