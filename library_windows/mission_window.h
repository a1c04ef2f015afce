// SPDX-License-Identifier: GPL-3.0-or-later
// The window of a BATTLE/MISSION library: battle pictures (510 x 260), mission pictures
// (260 x 260) and small mission pictures (100 x 75) in one file.
//
// It differs from the HULL and MAP windows in these steps: the list has a second column, the
// picture's type, and 105 x 105 icons with each kind's thumbnail at its place; every number
// shown is a picture number, the image id less its kind's id base (mission_picture_kinds.h);
// an accepted Import names its kind in Label1, suggests one more than the kind's largest
// number and fits the preview to the picture. Export keeps only pictures whose row-run data
// decodes in full and Add makes the library file writable first, as the BATTLE/MISSION
// picture rules say (library/operations/picture_export.h, library/operations/picture_import.h).
#pragma once

#include "library/kinds/mission_picture_kinds.h"
#include "library_windows/library_window_base.h"

// TfMIS (the window's objectName); Label1 = importKindLabel_, the other controls are the
// base's (library_window_base.h).
class MissionWindow : public LibraryWindowBase {
    Q_OBJECT
  public:
    explicit MissionWindow(const QString& programFolder, QWidget* parent = nullptr);

    // The largest picture number of each kind met by the last Refresh.
    const mission_pictures::LargestNumbers& largestNumbers() const { return largest_; }

  protected:
    void beginScan() override;
    ListEntry listEntry(const morvex::ImageEntry& entry) override;
    void endScan() override;
    bool acceptsNumber(int row, int number) const override;
    QString refusalReason(int row, int number) const override;
    int idBase(int row) const override;
    void importStarted() override;
    void showImported(const morvex::Bitmap8& picture) override;
    std::vector<std::optional<int>> suggestNumbers(
        const std::vector<const morvex::Bitmap8*>& pictures) const override;

  private:
    // The kind of the entry at row by its type text, as a rename decides it.
    std::optional<mission_pictures::PictureKind> kindAt(int row) const;
    void fitPreview(const morvex::Bitmap8& picture);

    QLabel* importKindLabel_ = nullptr;  // the kind of the imported picture
    mission_pictures::LargestNumbers largest_;
};
