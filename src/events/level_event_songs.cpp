/*
 * Scans the stored events of one level in the database's order and collects song names through one
 * small helper that drops empty and repeated ones. The views it passes point into the commands'
 * own values, so each kept name is copied into the result.
 */
#include "events/level_event_songs.h"

#include <algorithm>
#include <string_view>

#include "data/database/database.h"
#include "data/database/event_prefab.h"

namespace qv {

namespace {

// The text under the keyword, or empty.
std::string_view text_argument(const ScriptCommandView& command, std::string_view keyword) {
  const Value* value = command.argument(keyword);
  return value && value->is_string() ? std::string_view(value->as_string()) : std::string_view();
}

}  // namespace

std::vector<std::string> level_event_songs(Database& db, const NID& level_nid) {
  std::vector<std::string> songs;
  const auto add = [&songs](std::string_view nid) {
    if (!nid.empty() && std::ranges::find(songs, nid) == songs.end()) songs.emplace_back(nid);
  };
  for (const auto& event : db.events.values()) {
    if (event->level_nid != level_nid) continue;
    for (const auto& command : db.events.inspector.get_commands(event->nid())) {
      const std::string& nid = command->command_nid();
      if (nid == "music" || nid == "change_music" || nid == "base") {
        add(text_argument(*command, "Music"));
      } else if (nid == "chapter_title") {
        const std::string_view music = text_argument(*command, "Music");
        // `add` drops empty names, so the default has to be chosen before the call: a card without
        // `Music` adds "Chapter Sound".
        add(music.empty() ? std::string_view("Chapter Sound") : music);
      }
    }
  }
  return songs;
}

}  // namespace qv
