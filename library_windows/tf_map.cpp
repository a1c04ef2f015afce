/*
 * Sets up the window of a MAP library by passing its traits, list mask and 17400 to HullMapWindow.
 */
#include "library_windows/tf_map.h"

#include "library/two_byte_codec.h"
#include "library_windows/library_window_kinds.h"

namespace {

HullMapConstants mapConstants() {
    return {morvex::kMapListMask, 17400};
}

}  // namespace

TfMAP::TfMAP(const QString& programFolder, QWidget* parent)
    : HullMapWindow(mapTraits(), mapConstants(), programFolder, parent) {}
