// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_windows/hull_map_window.h"
#include "library_windows/library_window.h"
#include "library_windows/library_window_kinds.h"
#include "library_windows/mission_window.h"
#include "library_windows/ship_window.h"

namespace {

// Hull and Map share one window class, which takes the kind to tell them apart; the other two
// classes stand for one kind each.
LibraryWindow* create(morvex::LibraryKind kind, const QString& programFolder, QWidget* parent) {
    switch (kind) {
        case morvex::LibraryKind::Hull:
        case morvex::LibraryKind::Map:
            return new HullMapWindow(kind, programFolder, parent);
        case morvex::LibraryKind::Ship:
            return new ShipWindow(programFolder, parent);
        case morvex::LibraryKind::Mission:
            return new MissionWindow(programFolder, parent);
    }
    // Reached only by a value that is none of the four enumerators.
    return nullptr;
}

}  // namespace

LibraryWindow* createLibraryWindow(morvex::LibraryKind kind, const QString& programFolder,
                                   QWidget* parent) {
    LibraryWindow* window = create(kind, programFolder, parent);
    // The null check comes before windowTraits, which turns the kind into an array index and so
    // must be given one of the four kinds.
    if (window != nullptr) {
        window->setObjectName(windowTraits(kind).windowName);
    }
    return window;
}
