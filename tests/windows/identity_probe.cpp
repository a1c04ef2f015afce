// SPDX-License-Identifier: GPL-3.0-or-later
// The second start in the single-instance tests: looks for the identity window of a running
// instance and brings it forward, as a second Morvex does.
//
//   identity_probe TITLE          bring_running_instance_forward(TITLE)
//   identity_probe TITLE CLASS    FindWindowA(CLASS, TITLE) alone, nothing brought forward
//
// Exit code 0 when a window was found, 1 when none was, 2 on wrong arguments.
#include <windows.h>

#include <string>

#include "platform/identity_window.h"

int main(int argc, char** argv) {
    if (argc == 2) {
        return platform::bring_running_instance_forward(argv[1]) ? 0 : 1;
    }
    if (argc == 3) {
        return FindWindowA(argv[2], argv[1]) != nullptr ? 0 : 1;
    }
    return 2;
}
