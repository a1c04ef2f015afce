// SPDX-License-Identifier: GPL-3.0-or-later
// The one window of the HULL and MAP libraries (objectName "TfHULL" or "TfMAP"): the two
// differ only in their row of the kinds table (library/kinds/library_kinds.h) and their layout.
// Export, Import and Add follow the kind's picture rules (library/operations/picture_export.h and
// library/operations/picture_import.h). Its
// controls are the base's (library_window_base.h).
#pragma once

#include "library/kinds/library_kinds.h"
#include "library_windows/library_window_base.h"

class HullMapWindow : public LibraryWindowBase {
    Q_OBJECT
  public:
    // kind is LibraryKind::Hull or LibraryKind::Map.
    HullMapWindow(morvex::LibraryKind kind, const QString& programFolder,
                  QWidget* parent = nullptr);

    int largestId() const { return largestId_; }

  protected:
    void beginScan() override;
    ListEntry listEntry(const morvex::ImageEntry& entry) override;
    void endScan() override;
    bool acceptsNumber(int row, int number) const override;
    QString refusalReason(int row, int number) const override;

  private:
    const morvex::KindDescription& kind_;
    int largestId_ = 0;
};
