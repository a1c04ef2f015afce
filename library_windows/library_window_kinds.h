// SPDX-License-Identifier: GPL-3.0-or-later
// The four library windows side by side: every constant of layout in which they differ, as
// data. What a kind is (its code, caption prefix and numbers) comes from the kinds table
// (library/kinds/library_kinds.h).
#pragma once

#include "library/kinds/library_kinds.h"
#include "library_windows/library_window_traits.h"

const LibraryWindowTraits& windowTraits(morvex::LibraryKind kind);
