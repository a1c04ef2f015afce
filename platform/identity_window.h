// SPDX-License-Identifier: GPL-3.0-or-later
// The identity of a running Morvex on Windows, in plain Win32: a hidden top-level window of
// class "TAPPLICATION" titled "Morvex 0.72b", which a second start finds with FindWindowA.
//
//   if (platform::bring_running_instance_forward(platform::kIdentityWindowTitle)) return 0;
//   platform::IdentityWindow identity(platform::kIdentityWindowTitle, [&] { raise_main(); });
//
// The second start calls SetForegroundWindow and ShowWindow(SW_RESTORE) on the window. The
// window stays hidden and passes the request on, from the message loop of the thread that
// created it, to the caller's function. Elsewhere than on Windows nothing here is declared.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/version.h"

namespace platform {

inline constexpr char kIdentityWindowClass[] = "TAPPLICATION";
inline constexpr const char* kIdentityWindowTitle = kApplicationTitle;

#ifdef _WIN32

// FindWindowA(kIdentityWindowClass, title); when a window is found, brings it forward with
// SetForegroundWindow and ShowWindow(SW_RESTORE) and returns true.
bool bring_running_instance_forward(const std::string& title);

class IdentityWindow {
  public:
    // Registers the window class (once a process) and creates the hidden window.
    // on_raise_requested may be empty.
    IdentityWindow(const std::string& title, std::function<void()> on_raise_requested);
    ~IdentityWindow();
    IdentityWindow(const IdentityWindow&) = delete;
    IdentityWindow& operator=(const IdentityWindow&) = delete;

    // False when the class could not be registered or the window could not be created; the
    // running instance then cannot be found by a second start.
    bool created() const;

    // The window handle, as a plain pointer (HWND).
    void* handle() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

#endif

}  // namespace platform
