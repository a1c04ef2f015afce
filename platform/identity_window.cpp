// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/identity_window.h"

#ifdef _WIN32

#include <windows.h>

namespace platform {

namespace {

// Lets a second start find the running program through a hidden window and ask it to come forward.
// The second process calls bring_running_instance_forward, whose ShowWindow reaches
// State::procedure in the first one. The procedure posts kRaiseMessage to its own window, and
// handling that message hides the window and calls the stored function. The window's user data
// links the procedure to the State that holds this function.
constexpr UINT kRaiseMessage = WM_APP + 1;

}  // namespace

struct IdentityWindow::State {
    HWND window = nullptr;
    std::function<void()> on_raise_requested;

    // A restore or a show from another process is turned into one raise request, posted so
    // that it runs after the other process's call has returned; the window hides again.
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
        // Null until the constructor has stored the pointer, because the first messages already
        // arrive during CreateWindowExA.
        auto* state = reinterpret_cast<State*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        switch (message) {
            case WM_SHOWWINDOW:
                if (wparam) {
                    PostMessageA(hwnd, kRaiseMessage, 0, 0);
                }
                break;
            case WM_SYSCOMMAND:
                // Windows uses the low four bits of wparam internally, so they are masked off
                // before the comparison.
                if ((wparam & 0xFFF0) == SC_RESTORE) {
                    PostMessageA(hwnd, kRaiseMessage, 0, 0);
                    // Returning here keeps the default handling from restoring the window.
                    return 0;
                }
                break;
            case kRaiseMessage:
                // Hiding the window sends WM_SHOWWINDOW with wparam 0, which posts no new request,
                // so this does not loop.
                if (IsWindowVisible(hwnd)) {
                    ShowWindow(hwnd, SW_HIDE);
                }
                if (state != nullptr && state->on_raise_requested) {
                    state->on_raise_requested();
                }
                return 0;
            default:
                break;
        }
        return DefWindowProcA(hwnd, message, wparam, lparam);
    }
};

bool bring_running_instance_forward(const std::string& title) {
    HWND running = FindWindowA(kIdentityWindowClass, title.c_str());
    if (running == nullptr) {
        return false;
    }
    SetForegroundWindow(running);
    ShowWindow(running, SW_RESTORE);
    return true;
}

IdentityWindow::IdentityWindow(const std::string& title, std::function<void()> on_raise_requested)
    : state_(std::make_unique<State>()) {
    state_->on_raise_requested = std::move(on_raise_requested);
    HINSTANCE module = GetModuleHandleA(nullptr);
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = &State::procedure;
    window_class.hInstance = module;
    window_class.lpszClassName = kIdentityWindowClass;
    // A class that this process registered earlier is used again, so a second IdentityWindow can
    // still be created.
    if (RegisterClassA(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return;
    }
    state_->window = CreateWindowExA(WS_EX_TOOLWINDOW, kIdentityWindowClass, title.c_str(),
                                     WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, module, nullptr);
    if (state_->window != nullptr) {
        SetWindowLongPtrA(state_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state_.get()));
    }
}

IdentityWindow::~IdentityWindow() {
    if (state_->window != nullptr) {
        // The window goes before state_ is freed, so messages sent during its destruction still
        // find a live State. Windows lets only the thread that created a window destroy it.
        DestroyWindow(state_->window);
    }
}

bool IdentityWindow::created() const {
    return state_->window != nullptr;
}

void* IdentityWindow::handle() const {
    return state_->window;
}

}  // namespace platform

#endif
