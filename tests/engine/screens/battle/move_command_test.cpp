// Moving a player unit on the demo's Prologue as start-up wires it: the
// move screen's choice of tile, the walk before the action menu, canto
// after acting and the canto menu's BACK.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_runner.h"
#include "engine/actions/turn_actions.h"
#include "engine/board/game_board.h"
#include "engine/map/highlight_controller.h"
#include "engine/movement/movement_system.h"
#include "engine/pathfinding/path_system.h"
#include "engine/screens/battle/menu_state.h"
#include "engine/screens/battle/move_state.h"
#include "harness/command_fixture.h"

namespace qv {
namespace {

// Warp tiles from the value: a list of [x, y] pairs.
struct WarpTo : SkillComponent {
  static ComponentSpec spec() { return {"WarpTo", "warp_to", {}, {}, {}, ""}; }
  Positions witch_warp(UnitObject&) const {
    Positions tiles;
    for (const Value& pair : value().items())
      tiles.push_back({static_cast<int>(pair.items()[0].as_int()), static_cast<int>(pair.items()[1].as_int())});
    return tiles;
  }
};
// Extra movement of the value.
struct ExtraMove : SkillComponent {
  static ComponentSpec spec() { return {"ExtraMove", "extra_move", {}, {}, {}, ""}; }
  Value xcom_movement(UnitObject&) const { return value(); }
};

Value tiles(std::initializer_list<Point> points) {
  Value list = Value::list();
  for (const Point& p : points) list.push_back(Value::list({Value(p.x), Value(p.y)}));
  return list;
}

class MoveCommandTest : public test::CommandTest {
 public:
  const MoveState& move_screen() { return static_cast<const MoveState&>(*g.state().current_state()); }
  // A reachable empty tile two steps from the unit, nobody on it.
  Point free_move_tile(const std::string& nid) {
    const Point from = at(nid);
    for (const Point& p : g.path_system->get_valid_moves(*unit(nid)))
      if (std::abs(p.x - from.x) + std::abs(p.y - from.y) == 2 && !g.board->get_unit(p)) return p;
    ADD_FAILURE() << "no free move tile";
    return from;
  }
  std::vector<std::string> tail(std::size_t n) {
    const std::vector<std::string> all = logged();
    return {all.end() - std::ptrdiff_t(std::min(n, all.size())), all.end()};
  }
};

TEST_F(MoveCommandTest, TheChosenTileDecidesTheMove) {
  struct Case {
    std::string what;
    // Arranges the unit and answers the tile to choose.
    std::function<Point(MoveCommandTest&)> arrange;
    std::vector<std::string> tail;  // the newest actions
    std::string next;               // the screen the move leads to
    bool walks;
  };
  const std::vector<Case> cases{
      {"the unit's own tile", [](MoveCommandTest& t) { return t.at("Alden"); },
       {"MarkActionGroupStart", "Move"}, "menu", false},
      {"a move tile", [](MoveCommandTest& t) { return t.free_move_tile("Alden"); },
       {"MarkActionGroupStart", "Move"}, "menu", true},
      {"a tile both walked to and warped to",
       [](MoveCommandTest& t) {
         const Point goal = t.free_move_tile("Alden");
         give_skill<WarpTo>(t.g, *t.unit("Alden"), tiles({goal}));
         return goal;
       },
       {"MarkActionGroupStart", "Move"}, "menu", true},
      {"a warp tile only",
       [](MoveCommandTest& t) {
         const Point far{12, 12};
         give_skill<WarpTo>(t.g, *t.unit("Alden"), tiles({far}));
         return far;
       },
       {"MarkActionGroupStart", "Warp"}, "menu", false},
      {"an extra-movement tile",
       [](MoveCommandTest& t) {
         give_skill<ExtraMove>(t.g, *t.unit("Alden"), Value(3));
         const std::set<Point> moves = t.g.path_system->get_valid_moves(*t.unit("Alden"));
         for (const Point& p : t.g.path_system->get_valid_xcom_moves(*t.unit("Alden")))
           if (!moves.contains(p) && !t.g.board->get_unit(p)) return p;
         ADD_FAILURE() << "no extra-movement tile";
         return t.at("Alden");
       },
       {"MarkActionGroupStart", "XCOMMove"}, "canto_wait", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    on_free_cursor();
    const Point goal = c.arrange(*this);
    const Point start = at("Alden");
    command("Alden");
    ASSERT_EQ(g.state().current(), "move");
    point_at(goal);
    press("SELECT");
    EXPECT_EQ(tail(2), c.tail);
    const Stack walking{"free", "move", c.next, "movement"};
    // Staying put pushes no "movement".
    EXPECT_EQ(std::find(stacks.begin(), stacks.end(), walking) != stacks.end(), goal != start)
        << "the walk plays above the next screen";
    EXPECT_EQ(!g.movement->empty(), c.walks);
    run_while_top("movement");
    EXPECT_EQ(g.state().state_names(), (Stack{"free", "move", c.next}));
    EXPECT_EQ(unit("Alden")->position, goal);
    if (c.tail.back() != "Warp") EXPECT_TRUE(unit("Alden")->has_moved());
    EXPECT_EQ(std::count(sound->played.begin(), sound->played.end(), "Error"), 0);
  }
}

TEST_F(MoveCommandTest, AnOccupiedOrUnreachableTileIsRefused) {
  for (const auto& [what, goal] : std::vector<std::pair<std::string, Point>>{
           {"Brisa's tile", Point{3, 12}}, {"out of range", Point{17, 1}}}) {
    SCOPED_TRACE(what);
    on_free_cursor();
    command("Alden");
    point_at(goal);
    const std::size_t before = logged().size();
    sound->played.clear();
    press("SELECT");
    EXPECT_EQ(sound->played, (std::vector<std::string>{"Error"}));
    EXPECT_EQ(g.state().state_names(), (Stack{"free", "move"}));
    EXPECT_EQ(logged().size(), before);
  }
}

TEST_F(MoveCommandTest, BackLeavesTheMoveScreenUnlessTheUnitActsInCanto) {
  test::RecordingEvents& recording = on_free_cursor();
  command("Alden");
  press("BACK");
  EXPECT_EQ(g.state().state_names(), (Stack{"free"}));
  EXPECT_EQ(cursor().cur_unit(), nullptr);
  EXPECT_EQ(recording.fired.back(), "unit_deselect");

  // Brisa (canto) has walked and attacked; her turn goes on in the move
  // screen, where BACK is refused.
  on_free_cursor();
  const Point first = Point{3, 10};
  walk("Brisa", first);
  ASSERT_EQ(g.state().current(), "menu");
  action::apply(std::make_shared<HasAttacked>(unit("Brisa")));
  g.state().change("move");
  frame();
  sound->played.clear();
  press("BACK");
  EXPECT_EQ(sound->played, (std::vector<std::string>{"Error"}));
  EXPECT_EQ(g.state().current(), "move");

  // A canto move to her own tile: no walk, the canto menu; its BACK takes
  // the CantoMove back to the move screen and keeps the first move's group.
  const std::size_t starts = count_logged("MarkActionGroupStart");
  point_at(first);
  press("SELECT");
  EXPECT_EQ(g.state().current(), "canto_wait");
  EXPECT_EQ(logged().back(), "CantoMove");
  EXPECT_EQ(count_logged("MarkActionGroupStart"), starts) << "a canto move opens no group";
  press("BACK");
  EXPECT_EQ(g.state().current(), "move");
  EXPECT_EQ(count_logged("CantoMove"), 0U);
  EXPECT_EQ(count_logged("MarkActionGroupStart"), starts);
  EXPECT_EQ(unit("Brisa")->position, first);
  EXPECT_TRUE(unit("Brisa")->current_move.expired());

  // Wait in the canto menu ends her turn on the free cursor.
  point_at(Point{3, 11});
  press("SELECT");
  run_while_top("movement");
  ASSERT_EQ(g.state().current(), "canto_wait");
  EXPECT_EQ(logged().back(), "CantoMove");
  press("SELECT");
  EXPECT_TRUE(unit("Brisa")->finished());
  EXPECT_EQ(g.state().state_names().front(), "free");
}

TEST_F(MoveCommandTest, AfterATradeOnlyTheMovementLeftShows) {
  on_free_cursor();
  walk("Brisa", Point{3, 10});
  const int left = unit("Brisa")->movement_left();
  action::apply(std::make_shared<HasTraded>(unit("Brisa")));
  g.state().change("move");
  frame();
  frame();
  const MoveState& screen = move_screen();
  EXPECT_TRUE(screen.valid_xcom_moves().empty());
  EXPECT_EQ(screen.valid_moves(), g.path_system->get_valid_moves(*unit("Brisa")));
  for (const Point& p : screen.valid_moves())
    EXPECT_LE(std::abs(p.x - 3) + std::abs(p.y - 10), left) << p.x << "," << p.y;
}

// The action menu of a canto unit shows where it may still go after acting:
// the tiles of its movement left, not of its whole move; a unit without
// canto shows none, and choosing an action takes the range away.
TEST_F(MoveCommandTest, TheActionMenuOfACantoUnitShowsTheMovementLeft) {
  on_free_cursor();
  const int whole = unit("Brisa")->movement_left();
  walk("Brisa", Point{3, 10});
  ASSERT_EQ(g.state().current(), "menu");
  const HighlightController& highlight = *g.level_view()->highlight();
  const int left = unit("Brisa")->movement_left();
  EXPECT_LT(left, whole) << "she walked: less than her whole move is left";
  const HighlightController::Tiles& shown = highlight.highlights(HighlightKind::move);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown, g.path_system->get_valid_moves(*unit("Brisa")));
  for (const Point& p : shown) EXPECT_LE(std::abs(p.x - 3) + std::abs(p.y - 10), left) << p.x << "," << p.y;

  choose(static_cast<MenuState&>(*g.state().current_state()), "Wait");
  EXPECT_TRUE(highlight.highlights(HighlightKind::move).empty());

  walk("Alden", free_move_tile("Alden"));
  ASSERT_EQ(g.state().current(), "menu");
  EXPECT_TRUE(highlight.highlights(HighlightKind::move).empty()) << "no canto, no move range";
}

TEST_F(MoveCommandTest, WaitMakesOnlyUnitsThatActedAndAreUnfinishedWait) {
  on_free_cursor();
  action::apply(std::make_shared<HasAttacked>(unit("Alden")));
  g.state().change("wait");
  frame();
  frame();
  EXPECT_TRUE(unit("Alden")->finished());
  EXPECT_FALSE(unit("Brisa")->finished());
  EXPECT_EQ(g.state().state_names(), (Stack{"free"}));
}

}  // namespace
}  // namespace qv
