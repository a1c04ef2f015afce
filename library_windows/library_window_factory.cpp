#include "library_windows/library_window.h"
#include "library_windows/mission_window.h"
#include "library_windows/ship_window.h"
#include "library_windows/tf_hull.h"
#include "library_windows/tf_map.h"

LibraryWindow* createLibraryWindow(morvex::LibraryKind kind, const QString& programFolder,
                                   QWidget* parent) {
    switch (kind) {
        case morvex::LibraryKind::Hull:
            return new TfHULL(programFolder, parent);
        case morvex::LibraryKind::Map:
            return new TfMAP(programFolder, parent);
        case morvex::LibraryKind::Ship:
            return new TfSHIP(programFolder, parent);
        case morvex::LibraryKind::Mission:
            return new TfMIS(programFolder, parent);
    }
    return nullptr;
}
