// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_windows/rename_queue.h"

#include <QTimer>
#include <utility>

// Collects renames and hands them to the writer in one run, started either by the timer or by a
// direct call of writeNow. The timer's route ends in the written signal, while a direct caller
// gets the outcome only as the return value. A rename that the writer answers with a state other
// than Changed does not end the run; it stays in dropped_ until takeDropped empties it or a later
// one replaces it.
RenameQueue::RenameQueue(Writer write, QObject* parent)
    : QObject(parent), write_(std::move(write)), timer_(new QTimer(this)) {
    timer_->setObjectName(QStringLiteral("Timer"));
    timer_->setInterval(kDelayMs);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { emit written(writeNow()); });
}

void RenameQueue::schedule(const PendingRename& rename) {
    pending_.append(rename);
    if (!timer_->isActive()) {
        timer_->start();
    }
}

bool RenameQueue::isWaiting() const {
    return timer_->isActive();
}

std::optional<int> RenameQueue::positionGiving(int storedNumber, int exceptPosition) const {
    for (const PendingRename& rename : pending_) {
        if (rename.newId == storedNumber && rename.position != exceptPosition) {
            return rename.position;
        }
    }
    return std::nullopt;
}

morvex::Status RenameQueue::writeNow() {
    timer_->stop();
    // The list is emptied before the first write, so a rename scheduled while the writer runs
    // waits for a new tick and does not alter the list being walked.
    const QList<PendingRename> renames = std::exchange(pending_, {});
    for (const PendingRename& rename : renames) {
        const morvex::Result<morvex::RenumberResult> outcome = write_(rename);
        if (!outcome) {
            return morvex::Status::from(outcome);
        }
        // A number the file refuses now (another program gave it to another entry meanwhile)
        // is dropped like a rename that no longer matched.
        if (outcome->state != morvex::RenumberState::Changed) {
            dropped_ = rename;
        }
    }
    return morvex::Status::success();
}

std::optional<PendingRename> RenameQueue::takeDropped() {
    return std::exchange(dropped_, {});
}
