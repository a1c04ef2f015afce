// The constants in which the library windows differ: identity, layout and import rules.
//
// One value of LibraryWindowTraits describes one kind of window completely, as far as data
// can; LibraryWindowBase builds the shared controls from it. Positions are in pixels from the
// client area's top left.
#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

struct ListColumn {
    QString caption;
    int width = 0;
};

struct LibraryWindowTraits {
    // Identity, from the kinds table (library/library_kinds.h).
    QString windowName;     // the window's objectName
    int kindCode = 0;       // the header's kind code of a writable library
    QString captionPrefix;  // the caption is prefix + file name + ")"

    // The window.
    QSize windowSize;
    int minimumWidth = 0;

    // ListView1, docked to the left edge above the status bar.
    int listWidth = 0;
    QList<ListColumn> columns;
    QColor listTextColour;
    bool boldListText = true;
    QSize iconSize;

    // Button1 "Refresh", Button2 "Export BMP", Button3 "Import BMP" (81 x 25 each).
    QPoint refreshAt;
    QPoint exportAt;
    QPoint importAt;

    // Spin1 and Button4 "<- Add". The range, step and first value are the kind's numbers.
    QRect spin;
    int spinMinimum = 0;
    int spinMaximum = 0;
    int spinStep = 1;
    int spinMaxLength = 5;
    int spinValue = 0;
    // True when a change of the spin value re-checks whether "<- Add" may be enabled
    // (Spin1Change): the value must then be a multiple of the step.
    bool spinValueGatesAdd = false;
    QPoint addAt;

    // Panel1 (lowered bevel, caption) holding Image1, and the swatch strip Image2 if any.
    QRect panel;
    QString panelCaption;
    bool boldPanelCaption = true;
    QRect image;  // within Panel1
    std::optional<QPoint> swatchStripAt;
    // The bitmaps Import BMP takes and its refusal text are the kind's picture rules
    // (picture_rules.h), shared with morvex-cli.
};

inline constexpr QSize kButtonSize{81, 25};
inline constexpr int kStatusBarHeight = 19;
