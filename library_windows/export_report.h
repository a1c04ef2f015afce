// What one Export BMP click achieved, and the message that tells the user.
#pragma once

#include <QString>
#include <QStringList>

struct ExportReport {
    int written = 0;
    QStringList unwritten;  // native paths of the files that could not be written
    QStringList undecoded;  // the pictures (as the list shows them) that did not decode

    bool complete() const { return unwritten.isEmpty() && undecoded.isEmpty(); }

    // "Picture exported" when every selected picture was written; otherwise how many were
    // written and which files and pictures were not.
    QString message() const;
};
