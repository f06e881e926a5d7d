#include "utilities/qv_graph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

using Graph = QVGraph<std::string, int, std::string>;
using Path = std::vector<std::string>;

// Whether the answer for a to b is already cached: the pointer handed out by
// the first call is handed out again, unchanged.
TEST(QVGraphTest, ThreeVertexPathAndItsReverseFromCache) {
  Graph g;
  g.add_edge("a", "b", "ab", 2);
  g.add_edge("b", "c", "bc", 3);
  const Path* forward = g.shortest_path("a", "c");
  ASSERT_NE(forward, nullptr);
  EXPECT_EQ(*forward, (Path{"a", "b", "c"}));
  const Path* backward = g.shortest_path("c", "a");
  ASSERT_NE(backward, nullptr);
  EXPECT_EQ(*backward, (Path{"c", "b", "a"}));
  EXPECT_EQ(g.shortest_path("c", "a"), backward);
  EXPECT_EQ(g.shortest_path("a", "c"), forward);
  EXPECT_TRUE(g.has_path("a", "c"));
}

TEST(QVGraphTest, DirectEdgeWinsOnlyWhenNotMoreExpensive) {
  struct Case {
    double direct_weight;
    Path expected;
  };
  const std::vector<Case> cases = {
      {6, {"a", "b", "c"}},  // 5 through b beats 6
      {5, {"a", "c"}},       // a, settled first, gave c its 5 before b offered 5 too
      {4, {"a", "c"}},
  };
  for (const Case& c : cases) {
    Graph g;
    g.add_edge("a", "b", std::nullopt, 2);
    g.add_edge("b", "c", std::nullopt, 3);
    g.add_edge("a", "c", std::nullopt, c.direct_weight);
    const Path* path = g.shortest_path("a", "c");
    ASSERT_NE(path, nullptr) << c.direct_weight;
    EXPECT_EQ(*path, c.expected) << c.direct_weight;
  }
}

TEST(QVGraphTest, EqualDistancesSettleTheVertexAddedFirst) {
  struct Case {
    std::vector<std::string> order;
    Path expected;
  };
  const std::vector<Case> cases = {
      {{"p", "q", "r", "s"}, {"p", "q", "s"}},
      {{"p", "r", "q", "s"}, {"p", "r", "s"}},
  };
  for (const Case& c : cases) {
    Graph g(c.order);
    // Edge order is the same in both cases: only the vertex order decides.
    g.add_edge("p", "q");
    g.add_edge("p", "r");
    g.add_edge("q", "s");
    g.add_edge("r", "s");
    const Path* path = g.shortest_path("p", "s");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(*path, c.expected) << c.order[1];
  }
}

TEST(QVGraphTest, SameVertexIsAnEmptyPathAndNoPath) {
  Graph g({"a", "b"}, {{"a", "b"}});
  const Path* path = g.shortest_path("a", "a");
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(path->empty());
  EXPECT_FALSE(g.has_path("a", "a"));
}

TEST(QVGraphTest, UnreachableGivesNothingInBothDirectionsFromCache) {
  Graph g;
  g.add_edge("a", "b");
  g.add_edge("c", "d");
  EXPECT_EQ(g.shortest_path("a", "d"), nullptr);
  EXPECT_FALSE(g.has_path("a", "d"));
  EXPECT_FALSE(g.has_path("d", "a"));
  g.add_edge("b", "c");
  EXPECT_EQ(*g.shortest_path("d", "a"), (Path{"d", "c", "b", "a"}));
}

TEST(QVGraphTest, NoPathIsCachedForBothDirections) {
  Graph g({"a", "b"}, {{"a", "b"}});
  // Replacing a's record (neighbour sets and cache untouched) with one that
  // has no edge cuts a off for a fresh search.
  g["a"] = Graph::Vertex("a", std::nullopt);
  EXPECT_FALSE(g.has_path("a", "b"));
  // Give the edge back: a fresh search would find the road either way, the
  // cache still answers "no path" in both directions.
  g["a"].set_edge({{"a", "b"}, std::nullopt, 1});
  EXPECT_EQ(g.shortest_path("a", "b"), nullptr);
  EXPECT_EQ(g.shortest_path("b", "a"), nullptr);
  g.clear_cache();
  EXPECT_TRUE(g.has_path("a", "b"));
  EXPECT_TRUE(g.has_path("b", "a"));
}

TEST(QVGraphTest, ClearCacheForcesANewSearch) {
  Graph g;
  g.add_edge("a", "b", std::nullopt, 1);
  g.add_edge("b", "c", std::nullopt, 1);
  g.add_edge("a", "c", std::nullopt, 5);
  ASSERT_EQ(*g.shortest_path("a", "c"), (Path{"a", "b", "c"}));
  // Lower the direct road's weight in place: the cache still answers the old route.
  g["a"]["c"].weight = 1;
  g["c"]["a"].weight = 1;
  EXPECT_EQ(*g.shortest_path("a", "c"), (Path{"a", "b", "c"}));
  g.clear_cache();
  EXPECT_EQ(*g.shortest_path("a", "c"), (Path{"a", "c"}));
}

TEST(QVGraphTest, MissingVertexGivesNothingAndIsNotCached) {
  Graph g;
  g.add_edge("a", "b");
  EXPECT_EQ(g.shortest_path("a", "z"), nullptr);
  EXPECT_EQ(g.shortest_path("z", "a"), nullptr);
  EXPECT_FALSE(g.has_path("z", "z"));
  // Had the miss been cached, this later vertex would still be unreachable.
  g.add_vertex("z");
  g["b"].set_edge({{"b", "z"}, std::nullopt, 1});
  g["z"].set_edge({{"z", "b"}, std::nullopt, 1});
  EXPECT_EQ(g.shortest_path("a", "z"), nullptr);  // neighbour sets were not linked
  g.add_edge("b", "z");
  ASSERT_NE(g.shortest_path("a", "z"), nullptr);
  EXPECT_EQ(*g.shortest_path("a", "z"), (Path{"a", "b", "z"}));
}

TEST(QVGraphTest, EdgesAreStoredBothWaysWithDataAndNonNegativeWeight) {
  Graph g;
  g.add_edge("x", "y", "road", -4);
  ASSERT_TRUE(g.contains("x"));
  ASSERT_TRUE(g.contains("y"));
  EXPECT_FALSE(g["x"].data.has_value());
  EXPECT_FALSE(g["y"].data.has_value());
  const auto& xy = g["x"]["y"];
  const auto& yx = g["y"]["x"];
  EXPECT_EQ(xy.weight, 0);
  EXPECT_EQ(yx.weight, 0);
  EXPECT_EQ(xy.endpoints, (std::pair<std::string, std::string>{"x", "y"}));
  EXPECT_EQ(yx.endpoints, (std::pair<std::string, std::string>{"y", "x"}));
  EXPECT_EQ(xy.data, "road");
  EXPECT_EQ(yx.data, "road");

  // A second edge between them replaces the first.
  g.add_edge("y", "x", "bridge", 3);
  EXPECT_EQ(g["x"]["y"].data, "bridge");
  EXPECT_EQ(g["x"]["y"].weight, 3);
  EXPECT_EQ(g["x"].edges.size(), 1u);
  EXPECT_EQ(g.adj("x"), (Path{"y"}));
}

TEST(QVGraphTest, NoLoops) {
  Graph g;
  g.add_edge("a", "a", "loop", 1);
  EXPECT_FALSE(g.contains("a"));
}

TEST(QVGraphTest, ReaddingAVertexReplacesItsRecordButKeepsItsPlace) {
  Graph g({"a", "b", "c"}, {{"a", "b"}, {"b", "c"}});
  g.add_vertex("b", 7);
  EXPECT_EQ(g["b"].data, 7);
  EXPECT_TRUE(g["b"].edges.empty());
  EXPECT_TRUE(g.adj("b").empty());
  // a and c keep their edges to b.
  EXPECT_EQ(g.adj("a"), (Path{"b"}));
  EXPECT_EQ(g["c"]["b"].weight, 1);
  ASSERT_EQ(g.vertices().size(), 3u);
  EXPECT_EQ(g.vertices()[1].value, "b");
}

TEST(QVGraphTest, IndexingAnUnknownValueThrows) {
  Graph g({"a"});
  EXPECT_THROW(g["nope"], std::out_of_range);
  EXPECT_THROW(g["a"]["nope"], std::out_of_range);
  const Graph& cg = g;
  EXPECT_THROW(cg["nope"], std::out_of_range);
}

TEST(QVGraphTest, AssignmentReplacesTheRecordOnly) {
  Graph g({"a", "b"}, {{"a", "b"}});
  ASSERT_TRUE(g.has_path("a", "b"));
  g["b"] = Graph::Vertex("b", 42);
  EXPECT_EQ(g["b"].data, 42);
  EXPECT_EQ(g.adj("b"), (Path{"a"}));
  EXPECT_TRUE(g.has_path("b", "a"));  // from the cache
}

TEST(QVGraphTest, TextForm) {
  Graph g({"a", "b", "c"}, {{"a", "b"}, {"a", "c"}});
  EXPECT_EQ(g.to_string(), "{a: [b, c], b: [a], c: [a]}");
}

}  // namespace
}  // namespace qv
