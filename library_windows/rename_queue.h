// SPDX-License-Identifier: GPL-3.0-or-later
// The renames that accepted caption edits of a library window schedule, and the one-shot timer
// that writes them: the tick 150 ms after the first accepted edit writes every rename scheduled
// until then, oldest first, so that a quick second edit does not drop the first. Refresh writes
// what is pending at once, before it reads the file.
//
// The queue does not know the file: each rename goes through the writer it is given (the
// kind's renumbering, renumber_entry.h).
#pragma once

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

#include "library/base/result.h"
#include "library/operations/renumber_entry.h"

class QTimer;

// A rename that an accepted caption edit schedules for the next tick of the rename timer.
struct PendingRename {
    int position = 0;  // 1-based list position = ordinal of the image entry
    int oldId = -1;    // the number stored now (image id or ship group id)
    int newId = -1;
};

// Timer = the timer (its objectName): 150 ms, one shot, stopped at first.
class RenameQueue : public QObject {
    Q_OBJECT
  public:
    // Writes one rename to the library.
    using Writer = std::function<morvex::Result<morvex::RenumberResult>(const PendingRename&)>;

    static constexpr int kDelayMs = 150;

    explicit RenameQueue(Writer write, QObject* parent = nullptr);

    // Adds the rename after those pending; the timer starts unless it runs already, so the
    // tick stays 150 ms after the first of them.
    void schedule(const PendingRename& rename);
    // Accepted edits not yet written, oldest first.
    const QList<PendingRename>& pending() const { return pending_; }
    // True between the first scheduled rename and the tick (or writeNow).
    bool isWaiting() const;
    // The list position of a pending rename, other than the one of exceptPosition, that gives
    // its entry storedNumber.
    std::optional<int> positionGiving(int storedNumber, int exceptPosition) const;

    // Stops the timer and writes every pending rename, oldest first. The first write that fails
    // ends the run: its message comes back, and the renames after it are dropped.
    morvex::Status writeNow();
    // The last rename that the file did not take (it changed since the edit), once.
    std::optional<PendingRename> takeDropped();

  signals:
    // The tick wrote what was pending (writeNow's outcome).
    void written(const morvex::Status& outcome);

  private:
    Writer write_;
    QTimer* timer_ = nullptr;
    QList<PendingRename> pending_;
    std::optional<PendingRename> dropped_;
};
