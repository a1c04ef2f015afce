// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/game_folder_check.h"

#include "check/craft_numbers_check.h"
#include "check/library_check.h"
#include "check/loader_limits.h"
#include "check/resdata_check.h"
#include "check/shiplist_check.h"

#include <vector>

namespace morvex::check {

// Runs the checks of a game folder in sequence, all writing to one Findings. The resdata reading
// gives the list of libraries, the loader limits decide which of them load, and each loaded one
// adds its numbers to `held`, which the craft check needs complete.
Findings check_game_folder(const std::string& folder, const CheckProgress& progress) {
    Findings findings;
    const ResdataReading resdata = check_resdata(folder, findings);
    const std::vector<Loading> loading = check_loader_limits(resdata.libraries, findings);
    HeldNumbers held;
    bool left_out = resdata.libraries_unread;
    const int total = int(resdata.libraries.size());
    for (int done = 0; done < total; ++done) {
        if (progress && !progress(done, total)) {
            return findings;
        }
        const std::size_t i = std::size_t(done);
        const ListedLibrary& library = resdata.libraries[i];
        // `loading` runs parallel to resdata.libraries. A library left out is not opened, so its
        // numbers stay out of `held`.
        if (loading[i] == Loading::LeftOut) {
            left_out = true;
            continue;
        }
        // Read again, a library adds no number the first reading did not.
        if (library.first_line == 0 && !check_library(library, held, findings)) {
            left_out = true;
        }
    }
    if (progress && !progress(total, total)) {
        return findings;
    }
    // Craft numbers that no library holds follow from a library missing or not loaded.
    const char* cause = resdata.library_missing ? "a listed library is missing (error above)"
                        : left_out              ? "a listed library is not loaded (error above)"
                                                : "";
    check_craft_numbers(folder, held, cause, findings);
    check_shiplist(folder, findings);
    return findings;
}

}  // namespace morvex::check
