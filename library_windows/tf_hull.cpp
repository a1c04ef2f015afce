#include "library_windows/tf_hull.h"

#include "library/dat_records.h"
#include "library/two_byte_codec.h"
#include "library_windows/library_window_kinds.h"

namespace {

HullMapConstants hullConstants() {
    return {morvex::kHullListMask, 4600, morvex::kHullGroupId, 32, QStringLiteral("Output\\hull_")};
}

}  // namespace

TfHULL::TfHULL(const QString& programFolder, QWidget* parent)
    : HullMapWindow(hullTraits(), hullConstants(), programFolder, parent) {}
