// SPDX-License-Identifier: GPL-3.0-or-later
// The resdata.txt editor: an always-on-top tool window that shows the game's resource index
// and saves it back.
//
// The text in the editor is the whole state. The main window and the craft preview read and change
// it through the line interface below, unsaved changes included; only Save writes the file.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QToolButton;

// The text as the editor holds it (lines joined by '\n') from a file's bytes: every CR LF, CR
// alone or LF alone becomes one line break. Bytes are taken one for one as characters.
QString resdataTextFromFile(const QByteArray& bytes);

// The bytes that Save writes for the text: every line break as CR LF, characters one for one.
QByteArray resdataFileFromText(const QString& text);

// TTOOL0 (the window's objectName): Memo1 = text_, SpeedButton1 = reloadButton_,
// SpeedButton2 = saveButton_, Label1 = problemLabel_. Each widget has that name as objectName.
class ResdataEditor : public QWidget {
    Q_OBJECT
  public:
    // gameFolder: the native game folder, ending in the separator. Reads the file at once, as
    // Reload does.
    explicit ResdataEditor(const QString& gameFolder, QWidget* parent = nullptr);

    // The native path of the game's resdata.txt.
    QString filePath() const { return filePath_; }

    // The text as lines. An empty last line after a final line break does not count.
    int lineCount() const;
    QString line(int i) const;
    QStringList lines() const;
    // The position of the first line equal to text, or -1.
    int findLine(const QString& text, Qt::CaseSensitivity cs) const;
    // Inserts text as a line before the line at position (at the end when position is past
    // the last line). Counts as a change: Save becomes available.
    void insertLine(int position, const QString& text);

    // Whether the text holds changes that Save has not written (Save is available).
    bool hasUnsavedChanges() const;
    // Saves as the Save button does; false, after telling the user, when the file cannot be
    // written.
    bool saveChanges();

  protected:
    // Closing only hides the window.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void reloadClicked();
    void saveClicked();
    void textEdited();
    bool reload();
    bool save();
    void appendMissingLineBreak();
    void showFirstProblem();
    void placeControls();

    QToolButton* reloadButton_;
    QToolButton* saveButton_;
    QPlainTextEdit* text_;
    // One line below the text naming the first thing the game will not read; empty when the
    // game reads it all. Save still saves what the user wrote.
    QLabel* problemLabel_;

    QString filePath_;
    bool updateLock_ = false;
};
