// SPDX-License-Identifier: GPL-3.0-or-later
// The window of a SHIP library (180 x 180 ship pictures, one group each).
//
// It differs from the HULL and MAP windows in these steps: the list shows group ids, not image
// ids, with 90 x 90 icons; a rename changes the group id (in the group record and the image
// record); Import shows the picture over the panel's colour. Export keeps only pictures whose
// row-run data decodes in full and Add rebuilds the library with one more group, as the SHIP
// picture rules say (library/operations/picture_export.h, library/operations/picture_import.h).
#pragma once

#include "library_windows/library_window_base.h"

// TfSHIP (the window's objectName); its controls are the base's (library_window_base.h).
class ShipWindow : public LibraryWindowBase {
    Q_OBJECT
  public:
    explicit ShipWindow(const QString& programFolder, QWidget* parent = nullptr);

    // The largest group id met by the last Refresh; 0 when the library has no pictures.
    int largestGroupId() const { return largestGroupId_; }

  protected:
    void beginScan() override;
    ListEntry listEntry(const morvex::ImageEntry& entry) override;
    void endScan() override;
    bool acceptsNumber(int row, int number) const override;
    QString refusalReason(int row, int number) const override;
    void showImported(const morvex::Bitmap8& picture) override;

  private:
    int largestGroupId_ = 0;
};
