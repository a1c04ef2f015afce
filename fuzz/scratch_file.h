// SPDX-License-Identifier: GPL-3.0-or-later
// The library readers take a path: a fuzz input is written to one file of this process, in
// memory-backed /dev/shm when there is one, and read back from there.
#pragma once

#include <string>

#include "fuzz/fuzz_entries.h"

namespace morvex::fuzz {

// Replaces the process's scratch file with the input and returns its path.
const std::string& scratch_file_with(Input data);

}  // namespace morvex::fuzz
