// SPDX-License-Identifier: GPL-3.0-or-later
// Progress of long work in a window: a progress dialog with Cancel that appears only once the
// work has run for half a second, so short work shows nothing. The work calls step() after each
// unit (a file written, a library checked); step() keeps the window answering and says whether
// to go on. Cancel stops the work after the unit in hand.
#pragma once

#include <QElapsedTimer>
#include <QString>

class QProgressDialog;
class QWidget;

class WorkProgress {
  public:
    // label: what the dialog says, e.g. "Exporting pictures..."
    WorkProgress(QWidget* parent, QString label);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // done of total units are finished; false once Cancel was clicked.
    bool step(int done, int total);

    bool cancelled() const { return cancelled_; }
    // The dialog once shown (for tests); null before.
    QProgressDialog* dialog() const { return dialog_; }

    // How long work runs before the dialog appears (tests make it 0).
    static inline int showAfterMs = 500;
    static constexpr int kEveryMs = 50;

  private:
    QWidget* parent_;
    QString label_;
    QElapsedTimer clock_;
    QProgressDialog* dialog_ = nullptr;  // owned
    qint64 shownAt_ = -kEveryMs;
    bool cancelled_ = false;
};
