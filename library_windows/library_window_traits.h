// SPDX-License-Identifier: GPL-3.0-or-later
// The geometry in which the library windows differ, keyed by the library kind.
//
// What a kind is (its code, caption prefix, numbers, import sizes) is its row of the kinds
// table (library/kinds/library_kinds.h), read where it is used; a value of LibraryWindowTraits
// holds only how the kind's window looks. Positions are in pixels from the client area's top left.
#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

#include "library/kinds/library_kinds.h"

struct ListColumn {
    QString caption;
    int width = 0;
};

struct LibraryWindowTraits {
    morvex::LibraryKind kind = morvex::LibraryKind::Hull;
    QString windowName;  // the window's objectName

    // The window.
    QSize windowSize;
    int minimumWidth = 0;

    // The list, docked to the left edge above the status bar.
    int listWidth = 0;
    QList<ListColumn> columns;
    QColor listTextColour;
    bool boldListText = true;
    QSize iconSize;

    // The buttons "Refresh", "Export BMP" and "Import BMP" (81 x 25 each).
    QPoint refreshAt;
    QPoint exportAt;
    QPoint importAt;
    // "Export PNG": below "<- Add" in every kind, the one place that the narrowest window
    // (HULL and MAP, 225 wide) has for it.
    QPoint exportPngAt;

    // The number spin and "<- Add". The range, step and first value are the kind's numbers.
    QRect spin;
    QPoint addAt;

    // The picture panel (lowered bevel, caption) holding the picture, and the swatch strip
    // if any.
    QRect panel;
    QString panelCaption;
    bool boldPanelCaption = true;
    QRect image;  // within the panel
    std::optional<QPoint> swatchStripAt;
    // The bitmaps Import BMP takes and its refusal text are the kind's picture rules
    // (library/operations/picture_import.h), shared with morvex-cli.
};

inline constexpr QSize kButtonSize{81, 25};
inline constexpr int kStatusBarHeight = 19;
