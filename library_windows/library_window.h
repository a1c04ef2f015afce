// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window needs of every library window, whatever its kind.
//
// The main window creates one with createLibraryWindow(), gives it its library path and its
// caption (setWindowTitle), runs its Refresh once (refresh(), what the Refresh button does)
// and shows it in the MDI area. The window destroys itself when the user closes it. The main
// window's keys run refresh(), exportPictures() and importPictures() of the active one, and its
// File > Unpack to folder... runs unpackToFolder().
#pragma once

#include <QString>
#include <QWidget>

#include "library/kinds/library_kinds.h"
#include "library/operations/picture_export.h"

class LibraryWindow : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;

    // The full native path of the library file, as the dialog returned it. Set before anything
    // else happens to the window, never changed.
    virtual void setLibraryPath(const QString& path) = 0;
    virtual QString libraryPath() const = 0;
    // Tells the user, in the window's status bar, why something did not happen or happened
    // otherwise than asked ("4750 is not a multiple of 100"). The next Refresh, or the next
    // action that succeeds, replaces it with the picture count. A reason wider than the bar
    // is shown elided in the middle, and whole as the bar's tooltip.
    virtual void showStatusReason(const QString& reason) = 0;

  public slots:
    // Refresh: reads the library and fills the list.
    virtual void refresh() = 0;
    // Export BMP (type Bmp) or Export PNG (type Png): writes the selected pictures below the
    // program folder. Nothing when no entry is selected, as the buttons are disabled then.
    virtual void exportPictures(morvex::ExportFileType type) = 0;
    // Import BMP: asks for one picture file or several. Nothing while the library is read-only,
    // as the button is disabled then.
    virtual void importPictures() = 0;
    // Unpack to folder: asks for a folder and writes the library there as PNG files with its
    // manifest library.toml, as `morvex-cli unpack` does.
    virtual void unpackToFolder() = 0;
};

// Creates the window of the kind (objectName TfHULL, TfMAP, TfSHIP or TfMIS). programFolder is the
// native program folder ending in the separator (exports go below it, and "SHIP.tmp").
LibraryWindow* createLibraryWindow(morvex::LibraryKind kind, const QString& programFolder,
                                   QWidget* parent = nullptr);
