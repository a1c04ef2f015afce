// SPDX-License-Identifier: GPL-3.0-or-later
// A library window that only records what the main window does with it, and the factory that
// makes it: the shell's tests link this in place of the real library windows.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "library_windows/library_window.h"

class FakeLibraryWindow : public LibraryWindow {
    Q_OBJECT
  public:
    FakeLibraryWindow(morvex::LibraryKind kind, const QString& programFolder, QWidget* parent);
    ~FakeLibraryWindow() override;

    void setLibraryPath(const QString& path) override;
    QString libraryPath() const override { return path_; }
    void showStatusReason(const QString& reason) override { reasons << reason; }

    morvex::LibraryKind kind;
    QString programFolder;
    int pathSettings = 0;
    bool titledBeforePath = false;  // the caption was set before the path
    int refreshes = 0;
    QString captionAtRefresh;
    bool visibleAtRefresh = false;
    bool waitCursorAtRefresh = false;
    QStringList reasons;                    // what showStatusReason was given
    QList<morvex::ExportFileType> exports;  // what exportPictures was given
    int imports = 0;                        // importPictures calls
    int unpacks = 0;                        // unpackToFolder calls

    // Every window made by createLibraryWindow and not yet destroyed.
    static QList<FakeLibraryWindow*> alive;

  public slots:
    void refresh() override;
    void exportPictures(morvex::ExportFileType type) override { exports << type; }
    void importPictures() override { ++imports; }
    void unpackToFolder() override { ++unpacks; }

  private:
    QString path_;
};
