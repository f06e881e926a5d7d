// The songs a level's loading screen decodes ahead of its events: the music
// commands' songs, the base's song and the chapter title card's song, from
// that level's events only.

#include "events/level_event_songs.h"

#include <gtest/gtest.h>

#include "data/database/database.h"
#include "events/commands/stored_event_parsing.h"

namespace qv {
namespace {

class LevelEventSongs : public ::testing::Test {
 protected:
  void SetUp() override { install_event_script_seams(); }
  void TearDown() override { event_script_seams() = EventScriptSeams(); }

  void add(const char* name, const char* level, const char* source) {
    EventPrefab event(name);
    event.level_nid = level;
    event.set_source(source);
    database.events.append(std::move(event));
  }

  Database database;
};

TEST_F(LevelEventSongs, MusicCommandsAndTheChapterCardsSongOfTheLevelOnceEachInOrder) {
  add("Opening", "0",
      "chapter_title\n"
      "music;Calm\n"
      "speak;Alden;Hold the road.\n"
      "change_music;player_phase;Rising\n"
      "music;Calm\n");
  add("Boss", "0", "chapter_title;Finale;The Last Gate\nmusic_fade_back\nmusic;Chapter Sound");
  add("Elsewhere", "1", "music;Far Away\nchapter_title;Other Card\nbase;default_background;Camp Song;Convos");
  add("Everywhere", "", "music;Global Song");

  struct Case {
    const char* level;
    std::vector<std::string> songs;
  };
  for (const Case& c : {Case{"0", {"Chapter Sound", "Calm", "Rising", "Finale"}},
                        Case{"1", {"Far Away", "Other Card", "Camp Song"}}, Case{"2", {}}})
    EXPECT_EQ(level_event_songs(database, c.level), c.songs) << c.level;
}

}  // namespace
}  // namespace qv
