// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/craft_silhouettes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace morvex::demo {
namespace {

// Parts are laid out in a unit square, nose at the top (y = 0), and painted in order.
enum class Ink { Hull, Accent, Cockpit, Glow };

struct Point {
    double x;
    double y;
};

// One painted piece of a craft. An empty polygon is what marks an ellipse, and centre, radius and
// hole then count; for a polygon they stay 0. Coordinates are shares of the unit square, not
// pixels.
struct Part {
    Ink ink = Ink::Hull;
    int level = 64;              // the hull's light level before the lighting
    std::vector<Point> polygon;  // a polygon, or an ellipse when empty
    Point centre{};
    Point radius{};
    double hole = 0;  // an ellipse with a hole of this fraction of its radius is a ring
};

Part polygon(Ink ink, int level, std::vector<Point> points) {
    return {ink, level, std::move(points), {}, {}, 0};
}

Part ellipse(Ink ink, int level, Point centre, Point radius, double hole = 0) {
    return {ink, level, {}, centre, radius, hole};
}

Part rect(Ink ink, int level, double left, double top, double right, double bottom) {
    return polygon(ink, level, {{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

// The part and its mirror image across the craft's axis.
void add_pair(std::vector<Part>& parts, const Part& part) {
    // Mirroring maps x to 1 - x, so a cannon from 0.05 to 0.08 gets a twin from 0.92 to 0.95. It
    // also reverses the order of a polygon's corners, which inside_polygon does not mind. The part
    // itself is painted before its twin.
    parts.push_back(part);
    Part mirrored = part;
    for (Point& p : mirrored.polygon) {
        p.x = 1.0 - p.x;
    }
    mirrored.centre.x = 1.0 - mirrored.centre.x;
    parts.push_back(mirrored);
}

// Later parts cover earlier ones, so the order of the list is the stacking order. The wings end at
// x = 0.43, just within the fuselage's edge (about 0.426 at y = 0.55), and the fuselage painted
// after them hides the joint.
std::vector<Part> fighter() {
    std::vector<Part> parts;
    add_pair(parts, rect(Ink::Accent, 96, 0.05, 0.30, 0.08, 0.74));  // wing-tip cannons
    add_pair(parts,
             polygon(Ink::Hull, 58, {{0.43, 0.55}, {0.06, 0.62}, {0.06, 0.74}, {0.43, 0.80}}));
    add_pair(parts, rect(Ink::Hull, 40, 0.30, 0.58, 0.38, 0.88));  // engines
    parts.push_back(polygon(
        Ink::Hull, 84,
        {{0.47, 0.02}, {0.53, 0.02}, {0.57, 0.30}, {0.58, 0.90}, {0.42, 0.90}, {0.43, 0.30}}));
    parts.push_back(ellipse(Ink::Cockpit, 0, {0.5, 0.34}, {0.035, 0.08}));
    add_pair(parts, ellipse(Ink::Glow, 0, {0.34, 0.91}, {0.05, 0.04}));
    return parts;
}

// The struts reach under both neighbours: the panels cover them from 0.20 to 0.22, and the ball,
// whose rim is at 0.35, covers their inner ends at 0.38. Painted last, they would show as bars
// across both.
std::vector<Part> interceptor() {
    std::vector<Part> parts;
    add_pair(parts, rect(Ink::Hull, 70, 0.20, 0.46, 0.38, 0.54));  // struts
    add_pair(
        parts,
        polygon(
            Ink::Accent, 48,
            {{0.14, 0.06}, {0.22, 0.28}, {0.22, 0.72}, {0.14, 0.94}, {0.06, 0.72}, {0.06, 0.28}}));
    add_pair(parts, rect(Ink::Hull, 20, 0.135, 0.10, 0.145, 0.90));  // panel spars
    parts.push_back(ellipse(Ink::Hull, 86, {0.5, 0.5}, {0.15, 0.15}));
    parts.push_back(ellipse(Ink::Cockpit, 0, {0.5, 0.46}, {0.075, 0.075}));
    parts.push_back(ellipse(Ink::Glow, 0, {0.5, 0.67}, {0.05, 0.03}));
    return parts;
}

// The one craft that is not symmetric: the side arm and its cockpit stand on the right alone, so
// no part goes through add_pair. The light disc must follow the dark one of nearly twice its
// radius, which leaves a dark ring around it.
std::vector<Part> freighter() {
    std::vector<Part> parts;
    parts.push_back(ellipse(Ink::Hull, 66, {0.5, 0.56}, {0.40, 0.38}));
    parts.push_back(
        polygon(Ink::Hull, 74, {{0.30, 0.05}, {0.45, 0.05}, {0.47, 0.32}, {0.28, 0.32}}));
    parts.push_back(
        polygon(Ink::Hull, 74, {{0.55, 0.05}, {0.70, 0.05}, {0.72, 0.32}, {0.53, 0.32}}));
    parts.push_back(
        polygon(Ink::Hull, 80, {{0.78, 0.32}, {0.93, 0.20}, {0.99, 0.28}, {0.84, 0.44}}));
    parts.push_back(ellipse(Ink::Cockpit, 0, {0.94, 0.25}, {0.05, 0.05}));
    parts.push_back(ellipse(Ink::Accent, 104, {0.36, 0.46}, {0.07, 0.07}));  // dish
    parts.push_back(ellipse(Ink::Hull, 40, {0.5, 0.60}, {0.11, 0.11}));
    parts.push_back(ellipse(Ink::Hull, 100, {0.5, 0.60}, {0.06, 0.06}));
    parts.push_back(ellipse(Ink::Glow, 0, {0.5, 0.92}, {0.30, 0.04}));
    return parts;
}

std::vector<Part> station() {
    std::vector<Part> parts;
    parts.push_back(rect(Ink::Hull, 52, 0.08, 0.47, 0.92, 0.53));
    parts.push_back(rect(Ink::Hull, 52, 0.47, 0.08, 0.53, 0.92));
    // The hole of 0.78 leaves a ring from radius 0.36 to 0.46, through which the beams painted
    // before it stay visible. The four lights below lie 0.44 from the centre, thus on the ring.
    parts.push_back(ellipse(Ink::Hull, 66, {0.5, 0.5}, {0.46, 0.46}, 0.78));
    parts.push_back(ellipse(Ink::Accent, 90, {0.5, 0.5}, {0.16, 0.16}));
    parts.push_back(ellipse(Ink::Cockpit, 0, {0.5, 0.5}, {0.08, 0.08}, 0.5));
    for (const Point light :
         {Point{0.19, 0.19}, Point{0.81, 0.19}, Point{0.19, 0.81}, Point{0.81, 0.81}}) {
        parts.push_back(ellipse(Ink::Glow, 0, light, {0.04, 0.04}));
    }
    return parts;
}

std::vector<Part> bomber() {
    std::vector<Part> parts;
    // The tail is notched, so this outline is not convex; inside_polygon copes with that.
    parts.push_back(polygon(
        Ink::Hull, 66,
        {{0.5, 0.04}, {0.92, 0.84}, {0.62, 0.78}, {0.5, 0.88}, {0.38, 0.78}, {0.08, 0.84}}));
    parts.push_back(
        polygon(Ink::Accent, 100, {{0.47, 0.16}, {0.53, 0.16}, {0.56, 0.82}, {0.44, 0.82}}));
    parts.push_back(ellipse(Ink::Cockpit, 0, {0.5, 0.30}, {0.035, 0.07}));
    add_pair(parts, ellipse(Ink::Glow, 0, {0.39, 0.85}, {0.05, 0.035}));
    parts.push_back(ellipse(Ink::Glow, 0, {0.5, 0.91}, {0.04, 0.035}));
    return parts;
}

std::vector<Part> capital_ship() {
    std::vector<Part> parts;
    parts.push_back(polygon(Ink::Hull, 72, {{0.5, 0.02}, {0.80, 0.90}, {0.20, 0.90}}));
    parts.push_back(polygon(Ink::Hull, 96, {{0.5, 0.24}, {0.59, 0.88}, {0.41, 0.88}}));
    parts.push_back(rect(Ink::Accent, 110, 0.42, 0.68, 0.58, 0.78));  // bridge tower
    parts.push_back(rect(Ink::Cockpit, 0, 0.45, 0.70, 0.55, 0.72));
    add_pair(parts, ellipse(Ink::Glow, 0, {0.39, 0.93}, {0.045, 0.035}));
    parts.push_back(ellipse(Ink::Glow, 0, {0.5, 0.94}, {0.055, 0.04}));
    return parts;
}

std::vector<Part> parts_of(CraftShape shape) {
    switch (shape) {
        case CraftShape::Fighter:
            return fighter();
        case CraftShape::Interceptor:
            return interceptor();
        case CraftShape::Freighter:
            return freighter();
        case CraftShape::Station:
            return station();
        case CraftShape::Bomber:
            return bomber();
        case CraftShape::CapitalShip:
            return capital_ship();
    }
    // Reached just for a value outside the enum, which craft_shape does not produce; an empty list
    // would draw nothing.
    return {};
}

// Even-odd test: a ray from the point towards greater x flips the answer at each edge it crosses,
// so an odd number of crossings means inside. Corners may run either way round.
bool inside_polygon(const std::vector<Point>& polygon, double x, double y) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        // An edge counts when exactly one of its ends lies below y. That skips horizontal edges,
        // so b.y - a.y is not 0 in the division, and a corner shared by two edges is not counted
        // twice by mistake.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

// Where a craft's unit square lies in the bitmap, with the craft's own proportions.
struct Frame {
    double left;
    double top;
    double side;
    double span;    // the craft's width, a share of the square
    double length;  // its length, likewise

    // The to and from functions are inverses and must change together. Both scale around the
    // middle of the square, so a narrower craft stays centred: with left 0, side 100 and span
    // 0.78, u = 0 lies at x = 11 and u = 1 at x = 89.
    double to_x(double u) const { return left + side * (0.5 + (u - 0.5) * span); }
    double to_y(double v) const { return top + side * (0.5 + (v - 0.5) * length); }
    double from_x(double px) const { return 0.5 + ((px - left) / side - 0.5) / span; }
    double from_y(double py) const { return 0.5 + ((py - top) / side - 0.5) / length; }
};

// The distance of (u, v) from the ellipse's centre, 1 on its rim; parts below a pixel keep a
// radius of half a pixel so that small icons still show their lights.
double ellipse_distance(const Part& part, const Frame& f, double u, double v) {
    // Half a pixel in craft units: with side 16 and span 0.78 it is 0.5 / 12.48 = 0.040, more than
    // the fighter's cockpit radius of 0.035, which is therefore widened.
    const double min_radius_u = 0.5 / (f.side * f.span);
    const double min_radius_v = 0.5 / (f.side * f.length);
    const double rx = std::max(part.radius.x, min_radius_u);
    const double ry = std::max(part.radius.y, min_radius_v);
    // sqrt is exactly rounded everywhere (hypot is not), so every platform draws the same.
    const double du = (u - part.centre.x) / rx;
    const double dv = (v - part.centre.y) / ry;
    return std::sqrt(du * du + dv * dv);
}

// The light adds up to 20 at the left edge and takes 20 at the right, and up to 8 from nose to
// tail. A wing of level 58 at u = 0.06, v = 0.62 with brightness 0 gets 58 + 17 - 1 = 74. Hull and
// accent clamp the sum to the 0 to 126 that the inks take.
std::uint8_t ink_at(const Part& part, const CraftInks& inks, int brightness, double u, double v,
                    double distance) {
    // Light from the upper left, brighter towards the nose.
    const int level = part.level + brightness + int(40 * (0.5 - u)) + int(16 * (0.5 - v));
    switch (part.ink) {
        case Ink::Hull:
            return inks.hull(std::clamp(level, 0, 126));
        case Ink::Accent:
            return (inks.accent ? inks.accent : inks.hull)(std::clamp(level, 0, 126));
        case Ink::Cockpit:
            // The glint fills the upper left quarter near the centre. A polygon's centre is (0,
            // 0), so the capital ship's rectangular window, which lies right of and below that, is
            // plain cockpit ink.
            return distance < 0.45 && u < part.centre.x && v < part.centre.y ? inks.cockpit_glint
                                                                             : inks.cockpit;
        case Ink::Glow:
            // The heat is 20 on the rim and reaches 126 at a distance of about 0.16, so the heart
            // is a small even spot.
            return inks.glow(std::clamp(int(126 * (1.0 - distance)) + 20, 0, 126));
    }
    return inks.hull(64);
}

void paint(Bitmap8& bitmap, const Part& part, const Frame& f, const CraftInks& inks,
           int brightness) {
    // The box starts inside out, so the first corner of a polygon sets all four sides; this relies
    // on corners within 0 to 1.
    double u0 = 1;
    double v0 = 1;
    double u1 = 0;
    double v1 = 0;
    if (part.polygon.empty()) {
        // The same half pixel as in ellipse_distance, which may widen the radius up to it; without
        // the pad, the box would cut off parts enlarged for small icons.
        const double pad_u = 0.5 / (f.side * f.span);
        const double pad_v = 0.5 / (f.side * f.length);
        u0 = part.centre.x - part.radius.x - pad_u;
        u1 = part.centre.x + part.radius.x + pad_u;
        v0 = part.centre.y - part.radius.y - pad_v;
        v1 = part.centre.y + part.radius.y + pad_v;
    } else {
        for (const Point& p : part.polygon) {
            u0 = std::min(u0, p.x);
            u1 = std::max(u1, p.x);
            v0 = std::min(v0, p.y);
            v1 = std::max(v1, p.y);
        }
    }
    // Rounded outwards and clipped to the bitmap. A part wholly outside ends with a start beyond
    // its end, and the loops do not run.
    const int x0 = std::max(0, int(std::floor(f.to_x(u0))));
    const int x1 = std::min(bitmap.width - 1, int(std::ceil(f.to_x(u1))));
    const int y0 = std::max(0, int(std::floor(f.to_y(v0))));
    const int y1 = std::min(bitmap.height - 1, int(std::ceil(f.to_y(v1))));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Pixels are tested at their centres, hence the 0.5.
            const double u = f.from_x(x + 0.5);
            const double v = f.from_y(y + 0.5);
            double distance = 0;
            if (part.polygon.empty()) {
                distance = ellipse_distance(part, f, u, v);
                if (distance > 1.0 || distance < part.hole) {
                    continue;
                }
            } else if (!inside_polygon(part.polygon, u, v)) {
                continue;
            }
            bitmap.at(x, y) = ink_at(part, inks, brightness, u, v, distance);
        }
    }
}

}  // namespace

CraftShape craft_shape(int index) {
    // The remainder of a negative number is negative in C++, so the count is added and the
    // remainder taken again: -1 gives 5, CapitalShip, and 7 gives 1, Interceptor.
    const int turn = ((index % kCraftShapes) + kCraftShapes) % kCraftShapes;
    return static_cast<CraftShape>(turn);
}

void draw_craft(Bitmap8& bitmap, int x, int y, int width, int height, int index,
                const CraftInks& inks) {
    const int side = std::min(width, height);
    if (side <= 0) {
        return;
    }
    // Each round of the shapes changes the proportions and the hull's brightness.
    const int round = std::abs(index / kCraftShapes);
    Frame frame{x + (width - side) / 2.0, y + (height - side) / 2.0, double(side),
                0.78 + 0.11 * (round % 3), 0.86 + 0.07 * (round / 3 % 3)};
    // Width changes with each round, length every 3 rounds and brightness every 9 (-8, 0, 8, 16),
    // so looks repeat after 36 rounds, 216 indices. Index 20 is a Freighter in round 3: span 0.78,
    // length 0.93, brightness -8.
    const int brightness = 8 * (round / 9 % 4) - 8;
    for (const Part& part : parts_of(craft_shape(index))) {
        paint(bitmap, part, frame, inks, brightness);
    }
}

}  // namespace morvex::demo
