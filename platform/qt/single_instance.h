// SPDX-License-Identifier: GPL-3.0-or-later
// One running Morvex at a time.
//
// The running instance is known by a top-level window of class "TAPPLICATION" titled
// "Morvex 0.72b". On Windows that is a real hidden window, which FindWindowA finds; a second
// start brings it to the front (SetForegroundWindow, ShowWindow SW_RESTORE) and the running
// instance restores and raises its main window. Elsewhere a local socket named for the title
// and the user stands in for it: a second start connects and asks the first to come forward.
//
//   SingleInstance instance;
//   if (instance.notifyRunningInstance()) return 0;   // the other one comes forward
//   instance.listen([&] { SingleInstance::bringToFront(mainWindow); });
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/version.h"

class QWidget;

namespace platform {

inline constexpr char kApplicationClass[] = "TAPPLICATION";

class SingleInstance {
  public:
    // The identity is the window title; tests pass their own so they never meet a real Morvex.
    explicit SingleInstance(QString title = QString::fromLatin1(kApplicationTitle));
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Looks for a running instance and asks it to come forward. True when one was found: the
    // caller then ends with exit code 0 and creates no window.
    bool notifyRunningInstance();

    // Makes this process the running instance. onRaiseRequested runs on the user-interface
    // thread each time a later start asks for it. False when the identity could not be taken.
    bool listen(std::function<void()> onRaiseRequested);

    // Restores a window, also when minimised, and raises and activates it.
    static void bringToFront(QWidget* window);

    // The local socket name elsewhere than Windows: the title and the user.
    QString serverName() const;

  private:
    struct Impl;
    QString title_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
