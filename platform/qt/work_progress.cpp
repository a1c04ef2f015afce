// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/work_progress.h"

#include <QCoreApplication>
#include <QProgressDialog>

// Starts the clock at construction and leaves the dialog uncreated until step() finds that the
// work is still going after showAfterMs. From then on step() drives the dialog, and once it has
// seen Cancel it answers false without touching the dialog again.
WorkProgress::WorkProgress(QWidget* parent, QString label)
    : parent_(parent), label_(std::move(label)) {
    clock_.start();
}

WorkProgress::~WorkProgress() {
    delete dialog_;
}

bool WorkProgress::step(int done, int total) {
    if (cancelled_) {
        return false;
    }
    // The dialog is brought up to date twenty times a second at most.
    const qint64 now = clock_.elapsed();
    // With the last update at 600 ms, a call at 630 ms returns here and one at 650 ms goes on.
    // Once the dialog is due, done == total skips the wait so that the final count is shown.
    if (now < showAfterMs || (now - shownAt_ < kEveryMs && done < total)) {
        return true;
    }
    shownAt_ = now;
    if (!dialog_ && done < total) {
        dialog_ = new QProgressDialog(label_, QStringLiteral("Cancel"), 0, total, parent_);
        dialog_->setObjectName(QStringLiteral("WorkProgress"));
        dialog_->setWindowTitle(parent_ != nullptr ? parent_->windowTitle() : QString());
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(0);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->show();
    }
    if (dialog_) {
        dialog_->setMaximum(total);
        dialog_->setValue(done);  // a window-modal dialog handles the events here
        QCoreApplication::processEvents();
        cancelled_ = dialog_->wasCanceled();
    }
    return !cancelled_;
}
