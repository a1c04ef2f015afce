// The four library windows side by side: every constant in which they differ as data.
#pragma once

#include "library_windows/library_window_traits.h"

const LibraryWindowTraits& hullTraits();
const LibraryWindowTraits& mapTraits();
const LibraryWindowTraits& shipTraits();
const LibraryWindowTraits& missionTraits();
