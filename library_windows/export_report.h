// SPDX-License-Identifier: GPL-3.0-or-later
// What one Export BMP or Export PNG click achieved, and the message that tells the user.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct ExportReport {
    // Entries whose pictures would go to one file name: the first of them is written, the
    // others are not (a library holding a number twice).
    struct SharedName {
        QList<int> ordinals;  // 1-based, the written entry first
        QString name;         // the file name without its folder: "hull_26000_4700.bmp"
    };

    int written = 0;
    QStringList unwritten;  // native paths of the files that could not be written
    QStringList undecoded;  // the pictures (as the list shows them) that did not decode
    QList<SharedName> shared;
    QString folder;  // where the pictures go, as the user knows it

    // Notes that the entry's picture goes to the name, which an earlier entry of this export
    // may already have taken; true when the name is still free.
    bool takeName(int ordinal, const QString& name);

    bool complete() const { return unwritten.isEmpty() && undecoded.isEmpty() && !anyShared(); }
    bool anyShared() const;

    // "3 pictures exported to FOLDER" when every selected picture was written; otherwise how
    // many were written, which entries share a name ("N of M pictures exported to FOLDER;
    // entries 12 and 30 share the name hull_26000_4700.bmp") and which files and pictures
    // were not.
    QString message() const;
};
