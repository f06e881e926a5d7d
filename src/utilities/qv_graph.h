#pragma once
// QVGraph: a small undirected weighted graph with data on vertices and
// edges and a cache of shortest paths. The overworld keeps its road network
// in it: a vertex per node, an edge per road, the road's length as weight.
//
// Graphs hold tens of vertices, so the shortest-path search is a plain
// quadratic one; its answers are cached until the graph changes.
//
// Unreachable targets: `shortest_path` gives nothing (a null pointer) both
// when either end is not a vertex and when the target cannot be reached
// from the start; it never gives an empty path for an unreachable target.
// An empty path means only "start and target are the same vertex".

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace qv {

// One direction of an undirected edge. Each edge is stored twice, once in
// each endpoint's vertex, with the endpoints in opposite orders.
template <class VertexValue, class EdgeData>
struct QVEdge {
  std::pair<VertexValue, VertexValue> endpoints;  // (from, to)
  std::optional<EdgeData> data;
  double weight = 1;  // never below 0
};

template <class VertexValue, class VertexData, class EdgeData>
class QVVertex {
 public:
  using Edge = QVEdge<VertexValue, EdgeData>;

  QVVertex() = default;
  QVVertex(VertexValue value, std::optional<VertexData> data)
      : value(std::move(value)), data(std::move(data)) {}

  // The edge that leads to `neighbour`; throws std::out_of_range when none does.
  const Edge& operator[](const VertexValue& neighbour) const;
  Edge& operator[](const VertexValue& neighbour);
  // The edge that leads to `neighbour`, or null.
  const Edge* find_edge(const VertexValue& neighbour) const;
  Edge* find_edge(const VertexValue& neighbour);
  // Adds the edge, replacing one that leads to the same neighbour.
  void set_edge(Edge edge);

  // The list of the neighbours' values, as "[b, c]".
  std::string to_string() const;

  VertexValue value{};
  std::optional<VertexData> data;
  // Keyed by the neighbour (endpoints.second), in the order they were added.
  std::vector<Edge> edges;
};

// Vertex values are compared by equality and hashed with `Hash`; they must
// be copyable (the overworld uses node nids).
template <class VertexValue, class VertexData, class EdgeData, class Hash = std::hash<VertexValue>>
class QVGraph {
 public:
  using Vertex = QVVertex<VertexValue, VertexData, EdgeData>;
  using Edge = QVEdge<VertexValue, EdgeData>;
  using Path = std::vector<VertexValue>;

  QVGraph() = default;
  // Adds each vertex value (no data), then each pair as an edge with no data
  // and weight 1.
  QVGraph(const std::vector<VertexValue>& vertices,
          const std::vector<std::pair<VertexValue, VertexValue>>& edges = {});

  // Sets the vertex of that value to a fresh record with no edges and an empty
  // neighbour set and clears the path cache. A value that exists keeps its
  // place in the insertion order; its neighbours keep their edges to it.
  void add_vertex(const VertexValue& vertex_val, std::optional<VertexData> vertex_data = std::nullopt);

  // Does nothing when a equals b (no loops). Otherwise creates a missing
  // endpoint (no data), stores the edge in both directions (replacing one
  // already between them), links the neighbour sets and clears the path
  // cache. A negative weight is stored as 0.
  void add_edge(const VertexValue& a, const VertexValue& b, std::optional<EdgeData> data = std::nullopt,
                double weight = 1);

  // True when `shortest_path` gives a path that is not empty.
  bool has_path(const VertexValue& a, const VertexValue& b) const;

  // The vertex values from a to b, both included, or:
  //  - an empty path when a equals b;
  //  - null when a or b is not a vertex (nothing cached) or b cannot be
  //    reached from a (cached as "no path" in both directions).
  // The path is the cache's own copy: it stays valid until the next
  // add_vertex, add_edge or clear_cache, or the graph's end.
  const Path* shortest_path(const VertexValue& a, const VertexValue& b) const;

  // Forgets every cached path.
  void clear_cache();

  bool contains(const VertexValue& value) const;

  // The record of a vertex; throws std::out_of_range for a value that is not
  // a vertex. Assigning to the mutable form replaces the record and leaves the
  // neighbour sets and the path cache alone.
  const Vertex& operator[](const VertexValue& value) const;
  Vertex& operator[](const VertexValue& value);

  // The vertex records, in the order the vertices were added.
  const std::vector<Vertex>& vertices() const { return vertices_; }
  // The neighbour set of a vertex, in the order the neighbours were linked;
  // throws std::out_of_range for a value that is not a vertex.
  const std::vector<VertexValue>& adj(const VertexValue& value) const;

  // The vertex mapping as text: "{a: [b], b: [a]}".
  std::string to_string() const;

 private:
  std::size_t index_of(const VertexValue& value) const;  // throws std::out_of_range
  void link(std::size_t at, const VertexValue& neighbour);
  const Path* search(const VertexValue& a, const VertexValue& b) const;

  std::vector<Vertex> vertices_;
  std::vector<std::vector<VertexValue>> adj_;  // parallel to vertices_
  std::unordered_map<VertexValue, std::size_t, Hash> index_;
  // start -> target -> the path, or nothing when there is none. Node-based
  // maps: handed-out paths stay put while other entries are added.
  mutable std::unordered_map<VertexValue, std::unordered_map<VertexValue, std::optional<Path>, Hash>, Hash> cache_;
  Path empty_path_;
};

// ---------------------------------------------------------------------------
// Implementation

template <class V, class VD, class ED>
const typename QVVertex<V, VD, ED>::Edge* QVVertex<V, VD, ED>::find_edge(const V& neighbour) const {
  for (const Edge& edge : edges) {
    if (edge.endpoints.second == neighbour) return &edge;
  }
  return nullptr;
}

template <class V, class VD, class ED>
typename QVVertex<V, VD, ED>::Edge* QVVertex<V, VD, ED>::find_edge(const V& neighbour) {
  for (Edge& edge : edges) {
    if (edge.endpoints.second == neighbour) return &edge;
  }
  return nullptr;
}

template <class V, class VD, class ED>
const typename QVVertex<V, VD, ED>::Edge& QVVertex<V, VD, ED>::operator[](const V& neighbour) const {
  if (const Edge* edge = find_edge(neighbour)) return *edge;
  throw std::out_of_range("QVVertex: no edge to that neighbour");
}

template <class V, class VD, class ED>
typename QVVertex<V, VD, ED>::Edge& QVVertex<V, VD, ED>::operator[](const V& neighbour) {
  if (Edge* edge = find_edge(neighbour)) return *edge;
  throw std::out_of_range("QVVertex: no edge to that neighbour");
}

template <class V, class VD, class ED>
void QVVertex<V, VD, ED>::set_edge(Edge edge) {
  if (Edge* existing = find_edge(edge.endpoints.second)) {
    *existing = std::move(edge);
  } else {
    edges.push_back(std::move(edge));
  }
}

template <class V, class VD, class ED>
std::string QVVertex<V, VD, ED>::to_string() const {
  std::string out = "[";
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (i > 0) out += ", ";
    out += fmt::format("{}", edges[i].endpoints.second);
  }
  return out + "]";
}

template <class V, class VD, class ED, class H>
QVGraph<V, VD, ED, H>::QVGraph(const std::vector<V>& vertices, const std::vector<std::pair<V, V>>& edges) {
  for (const V& v : vertices) add_vertex(v);
  for (const auto& [a, b] : edges) add_edge(a, b);
}

template <class V, class VD, class ED, class H>
void QVGraph<V, VD, ED, H>::add_vertex(const V& vertex_val, std::optional<VD> vertex_data) {
  auto found = index_.find(vertex_val);
  if (found == index_.end()) {
    index_.emplace(vertex_val, vertices_.size());
    vertices_.emplace_back(vertex_val, std::move(vertex_data));
    adj_.emplace_back();
  } else {
    vertices_[found->second] = Vertex(vertex_val, std::move(vertex_data));
    adj_[found->second].clear();
  }
  clear_cache();
}

template <class V, class VD, class ED, class H>
void QVGraph<V, VD, ED, H>::add_edge(const V& a, const V& b, std::optional<ED> data, double weight) {
  if (a == b) return;
  if (!contains(a)) add_vertex(a);
  if (!contains(b)) add_vertex(b);
  if (weight < 0) weight = 0;
  const std::size_t ia = index_of(a);
  const std::size_t ib = index_of(b);
  vertices_[ia].set_edge(Edge{{a, b}, data, weight});
  vertices_[ib].set_edge(Edge{{b, a}, std::move(data), weight});
  link(ia, b);
  link(ib, a);
  clear_cache();
}

template <class V, class VD, class ED, class H>
void QVGraph<V, VD, ED, H>::link(std::size_t at, const V& neighbour) {
  for (const V& existing : adj_[at]) {
    if (existing == neighbour) return;
  }
  adj_[at].push_back(neighbour);
}

template <class V, class VD, class ED, class H>
bool QVGraph<V, VD, ED, H>::has_path(const V& a, const V& b) const {
  const Path* path = shortest_path(a, b);
  return path != nullptr && !path->empty();
}

template <class V, class VD, class ED, class H>
const typename QVGraph<V, VD, ED, H>::Path* QVGraph<V, VD, ED, H>::shortest_path(const V& a, const V& b) const {
  if (!contains(a) || !contains(b)) return nullptr;
  if (a == b) return &empty_path_;
  if (auto from = cache_.find(a); from != cache_.end()) {
    if (auto to = from->second.find(b); to != from->second.end()) {
      return to->second ? &*to->second : nullptr;
    }
  }
  return search(a, b);
}

// Quadratic Dijkstra over the whole graph. Ties: the unsettled vertex with
// the smallest distance that was added earliest is settled next (unreachable
// vertices too, at infinity), and a predecessor changes only on a strictly
// shorter distance, so of equal-cost routes the one through the vertex
// settled first wins.
template <class V, class VD, class ED, class H>
const typename QVGraph<V, VD, ED, H>::Path* QVGraph<V, VD, ED, H>::search(const V& a, const V& b) const {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  const std::size_t n = vertices_.size();
  const std::size_t start = index_of(a);
  const std::size_t target = index_of(b);
  std::vector<double> dist(n, kInfinity);
  std::vector<bool> settled(n, false);
  std::vector<std::size_t> pred(n, kNone);
  dist[start] = 0;
  for (std::size_t round = 0; round < n; ++round) {
    std::size_t u = kNone;
    for (std::size_t i = 0; i < n; ++i) {
      if (!settled[i] && (u == kNone || dist[i] < dist[u])) u = i;
    }
    settled[u] = true;
    for (const V& neighbour : adj_[u]) {
      const std::size_t v = index_of(neighbour);
      if (settled[v]) continue;
      // A record replaced through operator[] may lack the edge its neighbour
      // set still names; such a neighbour is not reachable this way.
      const Edge* edge = vertices_[u].find_edge(neighbour);
      if (edge == nullptr) continue;
      const double candidate = dist[u] + edge->weight;
      if (candidate < dist[v]) {
        dist[v] = candidate;
        pred[v] = u;
      }
    }
  }

  if (pred[target] == kNone) {
    cache_[a][b] = std::nullopt;
    cache_[b][a] = std::nullopt;
    return nullptr;
  }
  Path reversed;
  for (std::size_t at = target; at != kNone; at = pred[at]) {
    reversed.push_back(vertices_[at].value);
    if (at == start) break;
  }
  Path forward(reversed.rbegin(), reversed.rend());
  cache_[b][a] = std::move(reversed);
  std::optional<Path>& stored = cache_[a][b];
  stored = std::move(forward);
  return &*stored;
}

template <class V, class VD, class ED, class H>
void QVGraph<V, VD, ED, H>::clear_cache() {
  cache_.clear();
}

template <class V, class VD, class ED, class H>
bool QVGraph<V, VD, ED, H>::contains(const V& value) const {
  return index_.find(value) != index_.end();
}

template <class V, class VD, class ED, class H>
std::size_t QVGraph<V, VD, ED, H>::index_of(const V& value) const {
  auto found = index_.find(value);
  if (found == index_.end()) throw std::out_of_range("QVGraph: not a vertex");
  return found->second;
}

template <class V, class VD, class ED, class H>
const typename QVGraph<V, VD, ED, H>::Vertex& QVGraph<V, VD, ED, H>::operator[](const V& value) const {
  return vertices_[index_of(value)];
}

template <class V, class VD, class ED, class H>
typename QVGraph<V, VD, ED, H>::Vertex& QVGraph<V, VD, ED, H>::operator[](const V& value) {
  return vertices_[index_of(value)];
}

template <class V, class VD, class ED, class H>
const std::vector<V>& QVGraph<V, VD, ED, H>::adj(const V& value) const {
  return adj_[index_of(value)];
}

template <class V, class VD, class ED, class H>
std::string QVGraph<V, VD, ED, H>::to_string() const {
  std::string out = "{";
  for (std::size_t i = 0; i < vertices_.size(); ++i) {
    if (i > 0) out += ", ";
    out += fmt::format("{}: {}", vertices_[i].value, vertices_[i].to_string());
  }
  return out + "}";
}

}  // namespace qv
