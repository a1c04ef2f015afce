#include "shell/game_check_window.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "check/game_folder_check.h"
#include "platform/qt/library_path.h"
#include "platform/qt/work_progress.h"

GameCheckWindow::GameCheckWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GameCheckWindow"));
    setWindowTitle(QStringLiteral("Check game folder"));
    report_ = new QPlainTextEdit(this);
    report_->setObjectName(QStringLiteral("Memo1"));
    report_->setReadOnly(true);
    report_->setLineWrapMode(QPlainTextEdit::NoWrap);
    report_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(report_);
    resize(720, 420);
}

void GameCheckWindow::showReportOf(const QString& gameFolder) {
    WorkProgress progress(parentWidget(), QStringLiteral("Checking the game folder..."));
    const morvex::check::Findings findings = morvex::check::check_game_folder(
        platform::toLibraryPath(gameFolder),
        [&progress](int done, int total) { return progress.step(done, total); });
    report_->setPlainText(QString::fromStdString(findings.report()));
    setWindowTitle(QStringLiteral("Check game folder: %1 errors, %2 warnings%3")
                       .arg(findings.errors())
                       .arg(findings.warnings())
                       .arg(progress.cancelled() ? QStringLiteral(" (cancelled)") : QString()));
    show();
    raise();
    activateWindow();
}

QString GameCheckWindow::reportText() const {
    return report_->toPlainText();
}
