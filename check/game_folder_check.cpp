#include "check/game_folder_check.h"

#include "check/craft_numbers_check.h"
#include "check/library_check.h"
#include "check/resdata_check.h"
#include "check/shiplist_check.h"

#include <vector>

namespace morvex::check {

Findings check_game_folder(const std::string& folder, const CheckProgress& progress) {
    Findings findings;
    HeldNumbers held;
    const std::vector<ListedLibrary> libraries = check_resdata(folder, findings);
    const int total = int(libraries.size());
    for (int done = 0; done < total; ++done) {
        if (progress && !progress(done, total)) {
            return findings;
        }
        const ListedLibrary& library = libraries[std::size_t(done)];
        if (const auto path = find_in_game_folder(folder, library.name)) {
            check_library(library, *path, held, findings);
        }
    }
    if (progress && !progress(total, total)) {
        return findings;
    }
    check_craft_numbers(folder, held, findings);
    check_shiplist(folder, findings);
    return findings;
}

}  // namespace morvex::check
