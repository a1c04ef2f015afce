// The folder of the running morvex-cli: the CLI's stand-in for Morvex's program folder.
#pragma once

#include <string>

namespace morvex::cli {

// The folder that holds the morvex-cli executable, ending in the native separator; when the
// system cannot tell, the current folder (".", with the separator).
std::string program_folder();

}  // namespace morvex::cli
