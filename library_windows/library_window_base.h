// SPDX-License-Identifier: GPL-3.0-or-later
// What the library windows (HullMapWindow, ShipWindow, MissionWindow) have in common.
//
// LibraryWindowBase builds the shared controls from a LibraryWindowTraits value and the kind's
// row of the kinds table, and runs the shared behaviour: Refresh fills the list's model in one
// batch, F2 renames an entry's number through the 150 ms one-shot rename timer, Export BMP and
// Export PNG write the selected pictures below the program folder, Import BMP asks for one
// picture file or several (the dialog remembers the file it returned first last), "<- Add"
// appends the imported picture and refreshes, several files are added at once after a
// confirmation, and the swatch strip colours the picture panel. Entries of another image
// format than the kind's own are listed by that format (foreign_format.h). The pending renames
// and their timer are a RenameQueue (rename_queue.h); the Import dialog, the reading of the
// chosen files and the confirmation of several an ImportFlow (import_flow.h); the numbers of
// several pictures come from library/operations/number_suggestion.h.
//
// A new kind plugs in by deriving from this class, passing its traits to the constructor and
// implementing the per-kind steps below (each small):
//   beginScan / listEntry / endScan   what an entry looks like in the list, and the number
//                                     that the number spin suggests after Refresh;
//   acceptsNumber / idBase            which edited numbers are taken, and how a shown number
//                                     maps to the stored one;
//   importStarted                     (optional) what to clear once a file has been chosen;
//   showImported                      (optional) how the preview shows an accepted import.
// How an entry decodes for export and its file name, which bitmaps Import takes and how Add
// encodes and writes a picture follow the kind's picture rules
// (library/operations/picture_export.h, library/operations/picture_import.h), which morvex-cli
// shares. Then add one line to createLibraryWindow() in library_window_factory.cpp.
//
// Failures are never silent: a library that cannot be written shows an "Error" message that
// names the file, after which the list is refreshed so that it shows what the file holds.
#pragma once

#include <QAction>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "library/base/result.h"
#include "library/container/container.h"
#include "library/kinds/library_kinds.h"
#include "library/operations/picture_export.h"
#include "library/operations/picture_import.h"
#include "library/pixels/bitmap.h"
#include "library_windows/import_flow.h"
#include "library_windows/library_list_model.h"
#include "library_windows/library_window.h"
#include "library_windows/library_window_traits.h"
#include "library_windows/rename_queue.h"

class CaptionPanel;
class QLabel;
class QPushButton;
class QSpinBox;
class ElidedStatusBar;
class QTreeView;
class SwatchStrip;

// The controls keep the names the windows' users and tests know them by, as objectName:
// ListView1 = list_, Button1 = refreshButton_ ("Refresh"), Button2 = exportButton_
// ("Export BMP"), Button3 = importButton_ ("Import BMP"), Button4 = addButton_ ("<- Add"),
// ExportPng = exportPngButton_ ("Export PNG"),
// Spin1 = numberSpin_, Panel1 = picturePanel_, Image1 = picture_, Image2 = swatches_,
// StatusBar1 = status_, Timer = renames_'s timer (rename_queue.h).
class LibraryWindowBase : public LibraryWindow {
    Q_OBJECT
  public:
    LibraryWindowBase(const LibraryWindowTraits& traits, const QString& programFolder,
                      QWidget* parent = nullptr);
    ~LibraryWindowBase() override;

    void setLibraryPath(const QString& path) override;
    QString libraryPath() const override;
    void showStatusReason(const QString& reason) override;
    // Refresh: reads the library and fills the list.
    void refresh() override;
    // Export BMP, Export PNG and Import BMP (what the buttons run).
    void exportPictures(morvex::ExportFileType type) override;
    void importPictures() override;
    // Unpack to folder... (the window's context menu and Morvex's File menu).
    void unpackToFolder() override;

    // The window's size and its minimum width: the controls are placed by hand, so these
    // tell the MDI area how large to open, cascade and tile the window.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    const LibraryWindowTraits& traits() const { return traits_; }
    morvex::LibraryKind kind() const { return traits_.kind; }
    bool isEditable() const { return editable_; }
    int pictureCount() const { return pictureCount_; }
    // Accepted edits not yet written, oldest first. The tick 150 ms after the first of them
    // writes them all, in order, so that a quick second edit does not drop the first.
    const QList<PendingRename>& pendingRenames() const { return renames_->pending(); }
    const std::optional<morvex::Bitmap8>& importedPicture() const { return importedPicture_; }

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
    // showImported() shows an accepted picture (the default stretches it into the picture).
    virtual void importStarted() {}
    virtual void showImported(const morvex::Bitmap8& picture);
    // Import of several files: the number each picture is added under, one after another from
    // the window's suggestion past the numbers in use; nothing for a picture left without one
    // (number_suggestion.h).
    virtual std::vector<std::optional<int>> suggestNumbers(
        const std::vector<const morvex::Bitmap8*>& pictures) const;
    // The stored numbers of the listed entries (shown number + idBase).
    std::set<int> listedNumbers() const;

    std::string libraryFile() const;  // the library path for the container's functions
    QString programFolder() const { return programFolder_; }
    QString fileName() const;  // the library's file name without its folder

    // The text of column 0 of the entry at row, empty when there is none.
    QString entryCaption(int row, int column = 0) const;

    // The controls a kind's steps change.
    QSpinBox* numberSpin() const { return numberSpin_; }
    CaptionPanel* picturePanel() const { return picturePanel_; }
    QLabel* pictureLabel() const { return picture_; }
    SwatchStrip* swatches() const { return swatches_; }  // SHIP and BATTLE/MISSION only

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void buildList();
    void setEditable(bool editable);

    // The buttons, the number spin and the swatch strip.
    void importSeveral(const QStringList& paths);
    std::string shipCopyPath() const;
    void addPicture();
    void checkAddNumber();
    void colourPanelAt(int x);
    void updateExportButton();

    // Renaming by F2: the edit starts on the first selected row, an accepted number is
    // scheduled, and the rename timer writes what is scheduled.
    void keyReleasedInList(int key);
    bool startRename(int row);
    void finishRename(int row, const QString& text);
    void renamesWritten(const morvex::Status& outcome);
    void writePendingRenames();
    void tellDroppedRename(const PendingRename& rename);
    std::optional<int> numberHolder(int row, int storedNumber) const;

    QString restingStatus() const;  // "%d pictures", what Refresh shows
    void clearStatusReason();
    int listRowCount() const;
    bool isRowSelected(int row) const;

    QTreeView* list_ = nullptr;  // report view over listModel_
    QPushButton* refreshButton_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QPushButton* importButton_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QAction* unpackAction_ = nullptr;
    QPushButton* exportPngButton_ = nullptr;
    CaptionPanel* picturePanel_ = nullptr;
    QLabel* picture_ = nullptr;
    QSpinBox* numberSpin_ = nullptr;
    ElidedStatusBar* status_ = nullptr;
    RenameQueue* renames_ = nullptr;
    SwatchStrip* swatches_ = nullptr;

    LibraryWindowTraits traits_;
    LibraryListModel* listModel_ = nullptr;
    QString programFolder_;
    QString libraryPath_;
    bool editable_ = false;
    int pictureCount_ = 0;
    QString captionBeforeEdit_;
    ImportFlow import_;
    std::optional<morvex::Bitmap8> importedPicture_;
    bool importedIndex0Background_ = false;  // its fully transparent pixels are index 0
};
