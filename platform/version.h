// SPDX-License-Identifier: GPL-3.0-or-later
// The release: its version and licence, set once in the top CMakeLists.txt (project VERSION
// and MORVEX_VERSION_SUFFIX) and read by the programs, the package and the About box.
#pragma once

#ifndef MORVEX_VERSION_TEXT
#error "MORVEX_VERSION_TEXT comes from the build (morvex_platform's compile definitions)"
#endif

namespace platform {

// "0.72b"
inline constexpr char kVersion[] = MORVEX_VERSION_TEXT;
// The title of Morvex's top-level window, which identifies a running instance.
inline constexpr char kApplicationTitle[] = "Morvex " MORVEX_VERSION_TEXT;
inline constexpr char kLicenceId[] = "GPL-3.0-or-later";
inline constexpr char kLicenceLine[] =
    "Free software under the GNU General Public License, version 3 or later";

}  // namespace platform
