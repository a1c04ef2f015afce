// SPDX-License-Identifier: GPL-3.0-or-later
// `morvex-cli diff --png OUTDIR`: for each changed picture one PNG file that shows the old
// picture, the new one and the differing pixels side by side (difference_picture).
#pragma once

#include <string>
#include <vector>

#include "library/base/result.h"
#include "library/container/container.h"
#include "library/diff/library_diff.h"

namespace morvex {

// Writes a file for each Changed line whose pixels differ, named after the picture:
// "hull_26000_4700.png", and for a GROUP/ID name "ID.png" in the folder GROUP below the output
// folder. A name that a picture took already (a library holding a number twice) gets "-2",
// "-3", ... before ".png"; names are compared without regard to case, as Windows compares them.
// The folder and the folders above it are made when missing. The files go through one
// BulkFileWriter (atomic_file.h): each is whole or absent after a crash. Gives the paths
// written, in the order of the lines; fails with the reason of the first file that could not be
// made or written, the files written until then in place.
Result<std::vector<std::string>> write_difference_pictures(const LibraryContents& old_library,
                                                           const LibraryContents& new_library,
                                                           const LibraryDifferences& differences,
                                                           const std::string& folder);

}  // namespace morvex
