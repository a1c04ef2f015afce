#include "check/game_folder_check.h"

#include "check/craft_numbers_check.h"
#include "check/library_check.h"
#include "check/resdata_check.h"
#include "check/shiplist_check.h"

namespace morvex::check {

Findings check_game_folder(const std::string& folder) {
    Findings findings;
    HeldNumbers held;
    for (const ListedLibrary& library : check_resdata(folder, findings)) {
        if (const auto path = find_in_game_folder(folder, library.name)) {
            check_library(library, *path, held, findings);
        }
    }
    check_craft_numbers(folder, held, findings);
    check_shiplist(folder, findings);
    return findings;
}

}  // namespace morvex::check
