// The one design of the HULL and MAP windows; TfHULL and TfMAP differ only in the traits and
// in the constants below.
#pragma once

#include "library/colour.h"
#include "library_windows/library_window_base.h"

// Export, Import and Add follow the kind's picture rules (picture_rules.h).
struct HullMapConstants {
    morvex::Colour listMask = 0;  // channels the list icons keep (two-byte list decoder)
    int idFloor = 0;              // Add suggests at least this id + 100
};

class HullMapWindow : public LibraryWindowBase {
    Q_OBJECT
  public:
    HullMapWindow(const LibraryWindowTraits& traits, const HullMapConstants& constants,
                  const QString& programFolder, QWidget* parent = nullptr);

    int largestId() const { return largestId_; }

  protected:
    void beginScan() override;
    ListEntry listEntry(const morvex::ImageEntry& entry) override;
    void endScan() override;
    bool acceptsNumber(int row, int number) const override;
    QString refusalReason(int row, int number) const override;

  private:
    HullMapConstants constants_;
    int largestId_ = 0;
};
