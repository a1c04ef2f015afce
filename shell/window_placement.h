// SPDX-License-Identifier: GPL-3.0-or-later
// Where a new library window opens in the MDI area: in the part of the area that the tool
// windows (always on top, outside the area) leave in sight, beside the library windows already
// there where it can.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace shell {

// The top left corner for a window of `size` in `area` (the viewport, in its own coordinates).
// `covered` are the rectangles of the area that tool windows hide, `windows` those of the
// library windows already open. Of the corners tried (the area's corner, beside and below each
// open window, left of, right of and below each tool window, the cascade's steps), the one chosen
// hides the least of the new window behind tool windows, then leaves the least of it outside the
// area, then overlaps the open windows least, then lies highest and leftmost.
QPoint freePlacement(const QRect& area, const QList<QRect>& covered, const QList<QRect>& windows,
                     const QSize& size);

}  // namespace shell
