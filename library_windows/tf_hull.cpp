/*
 * Sets up the window of a HULL library by passing its traits, list mask and 4600 to HullMapWindow.
 */
#include "library_windows/tf_hull.h"

#include "library/two_byte_codec.h"
#include "library_windows/library_window_kinds.h"

namespace {

HullMapConstants hullConstants() {
    return {morvex::kHullListMask, 4600};
}

}  // namespace

TfHULL::TfHULL(const QString& programFolder, QWidget* parent)
    : HullMapWindow(hullTraits(), hullConstants(), programFolder, parent) {}
