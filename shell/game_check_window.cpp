// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/game_check_window.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "check/game_folder_check.h"
#include "platform/qt/library_path.h"
#include "platform/qt/work_progress.h"

// Runs the folder check and lists its findings by severity in a read-only text box. The
// constructor only builds the empty window; showReportOf checks the folder, fills in text and
// title, and shows the window once the check has returned. Each call replaces the report before
// it.
GameCheckWindow::GameCheckWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GameCheckWindow"));
    setWindowTitle(QStringLiteral("Check game folder"));
    report_ = new QPlainTextEdit(this);
    report_->setObjectName(QStringLiteral("Memo1"));
    report_->setReadOnly(true);
    // A long line wraps at the window's edge, so that each finding reads whole without
    // scrolling sideways.
    report_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    report_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(report_);
    resize(720, 420);
}

void GameCheckWindow::showReportOf(const QString& gameFolder) {
    WorkProgress progress(parentWidget(), QStringLiteral("Checking the game folder..."));
    // The callback holds progress by reference and passes the result of each step back to the
    // check.
    const morvex::check::Findings findings = morvex::check::check_game_folder(
        platform::toLibraryPath(gameFolder),
        [&progress](int done, int total) { return progress.step(done, total); });
    // Errors first, then warnings, then notes, each kind in the order the check met them.
    QString report;
    // Indexed by the severity's number, so the three kinds must be numbered 0 to 2. A further kind
    // would need a larger array and a place in the loop below, or its findings would be left out.
    int counts[3] = {0, 0, 0};
    for (const morvex::check::Severity severity :
         {morvex::check::Severity::Error, morvex::check::Severity::Warning,
          morvex::check::Severity::Note}) {
        // One pass per kind keeps the order within it: note A, error B, error C come out as B, C,
        // A.
        for (const morvex::check::Finding& finding : findings.all()) {
            if (finding.severity == severity) {
                report += QString::fromStdString(morvex::check::format_finding(finding)) +
                          QLatin1Char('\n');
                ++counts[int(severity)];
            }
        }
    }
    const QString summary = QStringLiteral("%1 errors, %2 warnings, %3 notes")
                                .arg(counts[int(morvex::check::Severity::Error)])
                                .arg(counts[int(morvex::check::Severity::Warning)])
                                .arg(counts[int(morvex::check::Severity::Note)]);
    // After a cancelled check, the findings it returned are still listed, and this suffix marks
    // them.
    const QString cancelled = progress.cancelled() ? QStringLiteral(" (cancelled)") : QString();
    report_->setPlainText(report + summary + cancelled + QLatin1Char('\n'));
    setWindowTitle(QStringLiteral("Check game folder: ") + summary + cancelled);
    show();
    // show() does nothing for a window already open, so these two calls bring it forward.
    raise();
    activateWindow();
}

QString GameCheckWindow::reportText() const {
    return report_->toPlainText();
}
