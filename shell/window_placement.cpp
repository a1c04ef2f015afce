// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window_placement.h"

#include <algorithm>
#include <tuple>

namespace shell {
namespace {

// Picks a spot for a new window by trying a fixed set of candidate corners and keeping the
// cheapest. The cost is a tuple compared from left to right, so a later term counts only when the
// earlier ones tie.
constexpr int kCascadeStep = 24;
constexpr int kCascadeSteps = 8;

long long areaOf(const QRect& r) {
    return r.isEmpty() ? 0 : static_cast<long long>(r.width()) * r.height();
}

// Where two of the others overlap each other, their shared part counts twice.
long long overlap(const QRect& r, const QList<QRect>& others) {
    long long total = 0;
    for (const QRect& other : others) {
        total += areaOf(r.intersected(other));
    }
    return total;
}

}  // namespace

QPoint freePlacement(const QRect& area, const QList<QRect>& covered, const QList<QRect>& windows,
                     const QSize& size) {
    QList<QPoint> corners{area.topLeft()};
    for (int step = 1; step <= kCascadeSteps; ++step) {
        corners.append(area.topLeft() + QPoint(step * kCascadeStep, step * kCascadeStep));
    }
    for (const QRect& w : windows) {
        corners.append(QPoint(w.right() + 1, w.top()));
        corners.append(QPoint(w.left(), w.bottom() + 1));
        corners.append(QPoint(w.right() + 1, area.top()));
        corners.append(QPoint(area.left(), w.bottom() + 1));
    }
    for (const QRect& c : covered) {
        // Puts the new window's right edge directly against the tool window's left edge.
        corners.append(QPoint(c.left() - size.width(), area.top()));
        corners.append(QPoint(c.right() + 1, area.top()));
        corners.append(QPoint(area.left(), c.bottom() + 1));
    }

    using Cost = std::tuple<long long, long long, long long, int, int>;
    QPoint best = area.topLeft();
    Cost bestCost{};
    bool first = true;
    for (QPoint corner : corners) {
        // Corners are pulled in only at the left and top; sticking out at the right or bottom is
        // left to the cost's second term.
        corner.setX(std::max(corner.x(), area.left()));
        corner.setY(std::max(corner.y(), area.top()));
        const QRect r(corner, size);
        const Cost cost{overlap(r, covered), areaOf(r) - areaOf(r.intersected(area)),
                        overlap(r, windows), corner.y(), corner.x()};
        // The flag is needed because the zero-filled bestCost would beat real costs.
        if (first || cost < bestCost) {
            best = corner;
            bestCost = cost;
            first = false;
        }
    }
    return best;
}

}  // namespace shell
