// The window of a MAP library (16 x 16 images).
#pragma once

#include "library_windows/hull_map_window.h"

class TfMAP : public HullMapWindow {
    Q_OBJECT
  public:
    explicit TfMAP(const QString& programFolder, QWidget* parent = nullptr);
};
