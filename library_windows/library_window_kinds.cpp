// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_windows/library_window_kinds.h"

#include <array>

namespace {

const QColor kLime(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kLightBlue(128, 128, 255);

// Also the starting point of makeMap, so a value changed here carries over to the Map window
// unless makeMap sets it again. The swatch strip stays unset, which means this kind has none.
LibraryWindowTraits makeHull() {
    LibraryWindowTraits t;
    t.windowName = QStringLiteral("TfHULL");
    t.windowSize = QSize(225, 339);
    t.minimumWidth = 225;
    t.listWidth = 113;
    // The column is 18 pixels narrower than the list (113 - 95); the other kinds keep the same
    // difference, Mission with its two columns together (257 - 160 - 79).
    t.columns = {{QStringLiteral("hulls"), 95}};
    t.listTextColour = kLime;
    t.iconSize = QSize(32, 32);
    t.refreshAt = QPoint(120, 16);
    t.exportAt = QPoint(120, 56);
    t.importAt = QPoint(120, 96);
    t.spin = QRect(120, 216, 81, 22);
    t.addAt = QPoint(120, 248);
    t.exportPngAt = QPoint(120, 280);
    t.panel = QRect(120, 128, 81, 81);
    t.panelCaption = QStringLiteral("32 x 32");
    t.boldPanelCaption = true;
    // Twice the size of a 32 x 32 hull picture on each side.
    t.image = QRect(8, 8, 64, 64);
    return t;
}

LibraryWindowTraits makeMap() {
    LibraryWindowTraits t = makeHull();
    t.windowName = QStringLiteral("TfMAP");
    t.windowSize = QSize(225, 378);
    t.columns = {{QStringLiteral("maps"), 95}};
    t.listTextColour = kYellow;
    t.iconSize = QSize(16, 16);
    // The smaller panel lets the controls below it move up: it ends at 128 + 49 = 177 and the spin
    // follows 7 pixels later, the same gap as in Hull (128 + 81 = 209, spin at 216).
    t.spin = QRect(120, 184, 81, 22);
    t.addAt = QPoint(120, 216);
    t.exportPngAt = QPoint(120, 248);
    t.panel = QRect(136, 128, 49, 49);
    t.panelCaption = QStringLiteral("16x16");
    t.boldPanelCaption = false;
    t.image = QRect(8, 8, 32, 32);
    return t;
}

LibraryWindowTraits makeShip() {
    LibraryWindowTraits t;
    t.windowName = QStringLiteral("TfSHIP");
    t.windowSize = QSize(411, 416);
    t.minimumWidth = 394;
    t.listWidth = 177;
    t.columns = {{QStringLiteral("ships"), 159}};
    t.listTextColour = kLightBlue;
    t.iconSize = QSize(90, 90);
    t.refreshAt = QPoint(184, 24);
    t.exportAt = QPoint(184, 56);
    t.importAt = QPoint(184, 88);
    t.spin = QRect(296, 56, 81, 22);
    t.addAt = QPoint(296, 88);
    t.exportPngAt = QPoint(296, 120);
    t.panel = QRect(184, 152, 197, 197);
    t.panelCaption = QStringLiteral("180 x 180");
    t.image = QRect(8, 8, 180, 180);
    // Three pixels below the panel, which ends at 152 + 197 = 349.
    t.swatchStripAt = QPoint(184, 352);
    return t;
}

LibraryWindowTraits makeMission() {
    LibraryWindowTraits t;
    t.windowName = QStringLiteral("TfMIS");
    t.windowSize = QSize(514, 448);
    t.minimumWidth = 0;
    t.listWidth = 257;
    // MissionWindow::kindAt reads the type from column 1, so "Type" has to stay second.
    t.columns = {{QStringLiteral("Battle / Mission"), 160}, {QStringLiteral("Type"), 79}};
    t.listTextColour = kLightBlue;
    t.iconSize = QSize(105, 105);
    t.refreshAt = QPoint(264, 24);
    t.exportAt = QPoint(264, 56);
    t.importAt = QPoint(264, 88);
    t.spin = QRect(366, 56, 81, 22);
    t.addAt = QPoint(366, 88);
    t.exportPngAt = QPoint(366, 120);
    t.panel = QRect(264, 152, 223, 221);
    t.panelCaption = QStringLiteral("510x260  260x260 100x75");
    // Only a starting size: MissionWindow::fitPreview keeps the width of 204 but sets the height,
    // the panel and the strip anew for an imported picture.
    t.image = QRect(8, 8, 204, 204);
    t.swatchStripAt = QPoint(264, 384);
    return t;
}

// The builders leave kind at its default, Hull, so each result is stamped with its real kind here.
LibraryWindowTraits keyed(LibraryWindowTraits t, morvex::LibraryKind kind) {
    t.kind = kind;
    return t;
}

LibraryWindowTraits makeTraits(morvex::LibraryKind kind) {
    switch (kind) {
        case morvex::LibraryKind::Hull:
            return keyed(makeHull(), kind);
        case morvex::LibraryKind::Map:
            return keyed(makeMap(), kind);
        case morvex::LibraryKind::Ship:
            return keyed(makeShip(), kind);
        case morvex::LibraryKind::Mission:
            return keyed(makeMission(), kind);
    }
    return keyed(makeHull(), morvex::LibraryKind::Hull);
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may hold on to
// the reference.
const LibraryWindowTraits& windowTraits(morvex::LibraryKind kind) {
    static const std::array<LibraryWindowTraits, 4> traits = {
        makeTraits(morvex::LibraryKind::Hull), makeTraits(morvex::LibraryKind::Map),
        makeTraits(morvex::LibraryKind::Ship), makeTraits(morvex::LibraryKind::Mission)};
    // Kind codes count from 1, so code 1 reads slot 0 and code 4 slot 3. The entries above must
    // stand in the order of the codes, and a new kind needs its entry here as well as its case in
    // makeTraits.
    return traits[std::size_t(morvex::kind_code(kind) - 1)];
}
