// What the four library windows (TfHULL, TfMAP, TfSHIP, TfMIS) have in common.
//
// LibraryWindowBase builds the shared controls from a LibraryWindowTraits value and runs the
// shared behaviour: Refresh fills the list's model in one batch, F2 renames an entry's number
// through the 150 ms one-shot Timer, Export BMP writes the selected pictures below the program
// folder, Import BMP asks for a bitmap (the dialog remembers the file it returned last), "<- Add"
// appends the imported picture and refreshes, and the swatch strip colours Panel1.
//
// A new kind plugs in by deriving from this class, passing its traits to the constructor and
// implementing the per-kind steps below (each small):
//   beginScan / listEntry / endScan   what an entry looks like in the list, and the number
//                                     that Spin1 suggests after Refresh;
//   acceptsNumber / idBase            which edited numbers are taken, and how a shown number
//                                     maps to the stored one;
//   importStarted                     (optional) what to clear once a file has been chosen;
//   showImported                      (optional) how the preview shows an accepted import.
// How an entry decodes for export and its file name, which bitmaps Import takes and how Add
// encodes and writes a picture follow the kind's picture rules (picture_rules.h), which
// morvex-cli shares. Then add one line to createLibraryWindow() in library_window_factory.cpp.
//
// Failures are never silent: a library that cannot be written shows an "Error" message that
// names the file, after which the list is refreshed so that it shows what the file holds.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "library/bitmap.h"
#include "library/container.h"
#include "library/library_kind.h"
#include "library/result.h"
#include "library_windows/library_list_model.h"
#include "library_windows/library_window.h"
#include "library_windows/library_window_traits.h"

class CaptionPanel;
class QLabel;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTimer;
class QTreeView;
class SwatchStrip;

// A rename that an accepted caption edit schedules for the next Timer tick.
struct PendingRename {
    int position = 0;  // 1-based list position = ordinal of the image entry
    int oldId = -1;    // the number stored now (image id or ship group id)
    int newId = -1;
};

class LibraryWindowBase : public LibraryWindow {
    Q_OBJECT
  public:
    LibraryWindowBase(const LibraryWindowTraits& traits, const QString& programFolder,
                      QWidget* parent = nullptr);
    ~LibraryWindowBase() override;

    void setLibraryPath(const QString& path) override;
    QString libraryPath() const override;
    void showStatusReason(const QString& reason) override;

    // The window's size and its minimum width: the controls are placed by hand, so these
    // tell the MDI area how large to open, cascade and tile the window.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    const LibraryWindowTraits& traits() const { return traits_; }
    // The library kind whose code the traits carry.
    morvex::LibraryKind kind() const;
    bool isEditable() const { return editable_; }
    int pictureCount() const { return pictureCount_; }
    // Accepted edits not yet written, oldest first. The tick 150 ms after the first of them
    // writes them all, in order, so that a quick second edit does not drop the first.
    const QList<PendingRename>& pendingRenames() const { return pendingRenames_; }
    const std::optional<morvex::Bitmap8>& importedPicture() const { return importedPicture_; }

  public slots:
    void Button1Click() override;  // Refresh
    void Button2Click();           // Export BMP
    void Button3Click();           // Import BMP
    void Button4Click();           // <- Add
    void Spin1Change();
    void TimerTimer();
    void ListView1SelectItem();
    void Image2MouseUp(int x);

  public:
    void ListView1KeyUp(int key);
    bool ListView1Editing(int row);
    void ListView1Edited(int row, const QString& text);

  protected:
    // One list entry: the texts of its columns and its icon.
    using ListEntry = LibraryListEntry;

    // Refresh: beginScan() once, listEntry() for each image entry in file order (it also
    // notes the largest numbers met), endScan() after the list is filled.
    virtual void beginScan() = 0;
    virtual ListEntry listEntry(const morvex::ImageEntry& entry) = 0;
    virtual void endScan() = 0;

    // Renaming: whether a number typed into the caption of the entry at row (0-based) is taken,
    // and what to add to that entry's shown numbers to get the stored ones. The write itself
    // applies the kind's rules again (renumber_entry.h), shared with morvex-cli.
    virtual bool acceptsNumber(int row, int number) const = 0;
    // Why a number that acceptsNumber refuses is refused ("4750 is not a multiple of 100").
    virtual QString refusalReason(int row, int number) const = 0;
    virtual int idBase(int row) const;

    // Import: importStarted() runs once the dialog has returned a file, before it is read;
    // showImported() shows an accepted picture (the default stretches it into Image1).
    virtual void importStarted() {}
    virtual void showImported(const morvex::Bitmap8& picture);

    std::string libraryFile() const;  // the library path for the container's functions
    QString programFolder() const { return programFolder_; }
    QString fileName() const;  // the library's file name without its folder

    // The text of column 0 of the entry at row, empty when there is none.
    QString entryCaption(int row, int column = 0) const;

    QTreeView* ListView1 = nullptr;  // report view over listModel_
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    CaptionPanel* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QSpinBox* Spin1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QTimer* Timer = nullptr;
    SwatchStrip* Image2 = nullptr;  // SHIP and BATTLE/MISSION only

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void buildList();
    void setEditable(bool editable);
    bool writePendingRenames();
    QString restingStatus() const;  // "%d pictures", what Refresh shows
    void tellDroppedRename(const PendingRename& rename);
    std::optional<int> numberHolder(int row, int storedNumber) const;
    int listRowCount() const;
    bool isRowSelected(int row) const;

    LibraryWindowTraits traits_;
    LibraryListModel* listModel_ = nullptr;
    QString programFolder_;
    QString libraryPath_;
    bool editable_ = false;
    int pictureCount_ = 0;
    QList<PendingRename> pendingRenames_;
    std::optional<PendingRename> droppedRename_;  // a rename the changed file did not take
    QString captionBeforeEdit_;
    std::optional<morvex::Bitmap8> importedPicture_;
    QString lastImportFile_;  // what the Import dialog returned last
};
