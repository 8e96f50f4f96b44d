#include "scenario/site_distances.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace gmimp::scenario {
namespace {

struct Vector3 {
  double x = 0, y = 0, z = 0;
};

Vector3 minus(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 plus(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 times(double s, Vector3 a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(Vector3 a) { return std::sqrt(dot(a, a)); }
Vector3 cross(Vector3 a, Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The distance from p to the segment from o to o + e (of any length, 0 included).
double segment_distance(Vector3 p, Vector3 o, Vector3 e) {
  const Vector3 w = minus(p, o);
  const double ee = dot(e, e);
  const double t = ee > 0 ? std::clamp(dot(w, e) / ee, 0.0, 1.0) : 0.0;
  return norm(minus(w, times(t, e)));
}

// The distance from p to the parallelogram o + u a + v b, 0 <= u, v <= 1. The squared
// distance is convex in (u, v): where its minimum over the plane lies outside the
// parallelogram, the nearest point is on the boundary.
// REQUIRES: a and b not parallel.
double parallelogram_distance(Vector3 p, Vector3 o, Vector3 a, Vector3 b) {
  const Vector3 w = minus(p, o);
  const double aa = dot(a, a), ab = dot(a, b), bb = dot(b, b);
  const double aw = dot(a, w), bw = dot(b, w);
  const double det = aa * bb - ab * ab;
  const double u = (bb * aw - ab * bw) / det;
  const double v = (aa * bw - ab * aw) / det;
  if (u >= 0 && u <= 1 && v >= 0 && v <= 1) {
    const Vector3 n = cross(a, b);
    return std::fabs(dot(w, n)) / norm(n);
  }
  return std::min({segment_distance(p, o, a), segment_distance(p, plus(o, b), a),
                   segment_distance(p, o, b), segment_distance(p, plus(o, a), b)});
}

// The same in the plane of the ground, for the surface projection: 0 inside. The
// projection of a vertical rupture has no area (b = 0); then only the edges count.
double projection_distance(Vector3 p, Vector3 o, Vector3 a, Vector3 b) {
  const Vector3 w = minus(p, o);
  const double det = a.x * b.y - a.y * b.x;
  if (det != 0) {
    const double u = (w.x * b.y - w.y * b.x) / det;
    const double v = (a.x * w.y - a.y * w.x) / det;
    if (u >= 0 && u <= 1 && v >= 0 && v <= 1) return 0;
  }
  return std::min({segment_distance(p, o, a), segment_distance(p, plus(o, b), a),
                   segment_distance(p, o, b), segment_distance(p, plus(o, a), b)});
}

Vector3 at_depth(PlanePoint p, double depth) { return {p.x, p.y, depth}; }

// Rx from one piece of the top edge, from p to q, reaching back without end when it is
// the first piece and on without end when it is the last.
struct RxCandidate {
  double distance = std::numeric_limits<double>::infinity();
  bool beside = false;  // the site lies beside the piece, not beyond an end of it
  double signed_distance = 0;
};

// Whether w, from a point of a line of direction e, lies to its right.
bool right_of(double ex, double ey, double wx, double wy) { return wx * ey - wy * ex > 0; }

RxCandidate rx_candidate(PlanePoint site, PlanePoint p, PlanePoint q, bool first, bool last) {
  const double ex = q.x - p.x, ey = q.y - p.y;
  const double wx = site.x - p.x, wy = site.y - p.y;
  const double length = std::sqrt(ex * ex + ey * ey);
  const double along = (wx * ex + wy * ey) / (length * length);
  const double offset = (wx * ey - wy * ex) / length;  // positive to the right
  RxCandidate c;
  if (along < 0 && !first) {
    c.distance = std::sqrt(wx * wx + wy * wy);
  } else if (along > 1 && !last) {
    const double qx = site.x - q.x, qy = site.y - q.y;
    c.distance = std::sqrt(qx * qx + qy * qy);
  } else {
    c.distance = std::fabs(offset);
    c.beside = true;
  }
  c.signed_distance = offset < 0 ? -c.distance : c.distance;
  return c;
}

// The side of the top edge at its inner point `top[v]`, for a site nearest that point:
// where the edge turns right, the right side is the wedge right of both pieces; where it
// turns left, the half-planes right of either.
bool right_at_vertex(const std::vector<PlanePoint>& top, std::size_t v, PlanePoint site) {
  const double ix = top[v].x - top[v - 1].x, iy = top[v].y - top[v - 1].y;
  const double ox = top[v + 1].x - top[v].x, oy = top[v + 1].y - top[v].y;
  const double wx = site.x - top[v].x, wy = site.y - top[v].y;
  const bool right_of_in = right_of(ix, iy, wx, wy);
  const bool right_of_out = right_of(ox, oy, wx, wy);
  const bool turns_right = ix * oy - iy * ox < 0;
  return turns_right ? right_of_in && right_of_out : right_of_in || right_of_out;
}

// Whether the site lies beyond q on the line from p to q.
bool site_is_past_end(PlanePoint site, PlanePoint p, PlanePoint q) {
  return (site.x - p.x) * (q.x - p.x) + (site.y - p.y) * (q.y - p.y) >
         (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
}

bool nearer(const RxCandidate& a, const RxCandidate& b) {
  return a.distance < b.distance || (a.distance == b.distance && a.beside && !b.beside);
}

double rx_distance(const RuptureSurface& surface, PlanePoint site) {
  const std::vector<PlanePoint>& top = surface.top_edge;
  const std::size_t pieces = top.size() - 1;
  RxCandidate best;
  std::size_t best_piece = 0;
  for (std::size_t k = 0; k < pieces; ++k) {
    const RxCandidate c = rx_candidate(site, top[k], top[k + 1], k == 0, k + 1 == pieces);
    if (nearer(c, best)) best = c, best_piece = k;
  }
  if (best.beside) return best.signed_distance;
  // Nearest an inner point of the edge, beyond the ends of both pieces that meet there:
  // the side of the edge there, not of either piece's line.
  const std::size_t vertex =
      site_is_past_end(site, top[best_piece], top[best_piece + 1]) ? best_piece + 1 : best_piece;
  return right_at_vertex(top, vertex, site) ? best.distance : -best.distance;
}

}  // namespace

SiteDistances site_distances(const RuptureSurface& surface, PlanePoint site) {
  const Vector3 p{site.x, site.y, 0};
  const Vector3 b{surface.down_dip.x, surface.down_dip.y, surface.bottom_depth - surface.top_depth};
  const Vector3 b_ground{b.x, b.y, 0};
  double rrup = std::numeric_limits<double>::infinity();
  double rjb = rrup;
  const std::vector<PlanePoint>& top = surface.top_edge;
  for (std::size_t k = 0; k + 1 < top.size(); ++k) {
    const Vector3 o = at_depth(top[k], surface.top_depth);
    const Vector3 a{top[k + 1].x - top[k].x, top[k + 1].y - top[k].y, 0};
    rrup = std::min(rrup, parallelogram_distance(p, o, a, b));
    rjb = std::min(rjb, projection_distance(p, at_depth(top[k], 0), a, b_ground));
  }
  if (std::isnan(site.x) || std::isnan(site.y)) return {NAN, NAN, NAN};
  return {rrup, rjb, rx_distance(surface, site)};
}

void geographic_site_distances(const RuptureSurface& surface, std::span<const double> lon,
                               std::span<const double> lat, std::span<SiteDistances> out) {
  for (std::size_t k = 0; k < out.size(); ++k) {
    out[k] = site_distances(surface, to_plane(surface.projection, {lon[k], lat[k]}));
  }
}

}  // namespace gmimp::scenario
