// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/shell/fake_library_window.h"

#include <QApplication>
#include <QCursor>

// Windows enter this shared list when constructed and leave it when destroyed, while
// setLibraryPath and refresh record the window's state at the moment of the call.
QList<FakeLibraryWindow*> FakeLibraryWindow::alive;

FakeLibraryWindow::FakeLibraryWindow(morvex::LibraryKind kind, const QString& programFolder,
                                     QWidget* parent)
    : LibraryWindow(parent), kind(kind), programFolder(programFolder) {
    // Appending keeps the list in creation order, newest last.
    alive.append(this);
}

FakeLibraryWindow::~FakeLibraryWindow() {
    alive.removeOne(this);
}

void FakeLibraryWindow::setLibraryPath(const QString& path) {
    ++pathSettings;
    // A later call overwrites this, so it describes the latest path setting only.
    titledBeforePath = !windowTitle().isEmpty();
    path_ = path;
}

void FakeLibraryWindow::refresh() {
    ++refreshes;
    captionAtRefresh = windowTitle();
    visibleAtRefresh = isVisible();
    // Null when no override cursor is set, which counts as not waiting.
    const QCursor* cursor = QApplication::overrideCursor();
    waitCursorAtRefresh = cursor && cursor->shape() == Qt::WaitCursor;
}

LibraryWindow* createLibraryWindow(morvex::LibraryKind kind, const QString& programFolder,
                                   QWidget* parent) {
    return new FakeLibraryWindow(kind, programFolder, parent);
}
