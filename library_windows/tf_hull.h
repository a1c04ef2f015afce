// The window of a HULL library (32 x 32 images).
#pragma once

#include "library_windows/hull_map_window.h"

class TfHULL : public HullMapWindow {
    Q_OBJECT
  public:
    explicit TfHULL(const QString& programFolder, QWidget* parent = nullptr);
};
