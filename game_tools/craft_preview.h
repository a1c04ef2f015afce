// SPDX-License-Identifier: GPL-3.0-or-later
// The craft preview: an always-on-top tool window that shows, for one of the game's 218
// crafts, its HULL image, MAP image and SHIP picture, and patches the numbers that tie them to
// the craft into the game executable.
//
// strings.txt and the game executable are read once, at creation; afterwards the window works
// from its in-memory tables, which change only when Save has written them to the file. The
// images are looked up in the libraries that the resdata.txt editor lists at the time of each
// refresh, unsaved changes included.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "game_data/game_executable.h"
#include "game_data/record_index_cache.h"

class NumberSpin;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ResdataEditor;

// TTOOL1 (the window's objectName): ComboBox1 = craftCombo_, Button1 = refreshButton_,
// SpeedButton2 = previousButton_, SpeedButton3 = nextButton_, Button2 = saveButton_,
// Spin1 = hullIdSpin_, Spin2 = mapIdSpin_, Spin3 = battleSpin_, Spin4 = missionSpin_,
// Spin5 = smallMissionSpin_, Panel1..3 = hullPanel_, mapPanel_, shipPanel_, Image1..3 =
// hullImage_, mapImage_, shipImage_, Label1..3 = hullFileLabel_, mapFileLabel_, shipFileLabel_,
// Static1 = shipIdField_, GroupBox1 = enabledImagesBox_, Label4..6 = battleCaption_,
// missionCaption_, smallMissionCaption_. Each widget has that name as objectName.
class CraftPreview : public QWidget {
    Q_OBJECT
  public:
    // The current lines of the resdata.txt editor.
    using ResdataLines = std::function<QStringList()>;

    // Creates the window hidden and reads the game's files: the craft names from gameFolder +
    // "strings.txt" and the tables from gameFolder + "xwingalliance.exe". gameFolder is the
    // native game folder, ending in the separator. Returns null when the executable is missing
    // or not version 2.02 (the reason, naming the file, in *why); the caller then calls
    // tellBadVersion() and ends the program.
    static CraftPreview* create(const QString& gameFolder, ResdataLines resdataLines,
                                QWidget* parent = nullptr, QString* why = nullptr);
    static CraftPreview* create(const QString& gameFolder, const ResdataEditor* resdataEditor,
                                QWidget* parent = nullptr, QString* why = nullptr);

    // Beeps and shows "Need XWingAlliance 2.02" under "Bad version".
    static void tellBadVersion(QWidget* parent = nullptr);

    // The tables as the window holds them, and the number of refreshes since creation.
    const morvex::CraftTables& tables() const { return tables_; }
    int refreshCount() const { return refreshCount_; }

  protected:
    // Closing only hides the window.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    CraftPreview(const QString& gameFolder, ResdataLines resdataLines, QWidget* parent);

    bool readGameFiles(QString* why);
    // Shows the selected craft's numbers and, after the first time, its images.
    void refresh();
    void numberEdited();
    void patchExecutable();
    void showPreviousCraft();
    void showNextCraft();
    void createControls();
    void createImagePanels();
    void createEnabledImages();
    void connectEvents();
    void clearShownCraft();
    void showNumbers(int craft);
    void searchImages(int craft);
    int selectedCraft() const;
    morvex::CraftTables tablesFromControls(int craft) const;
    QString gamePath(const QString& name) const;

    QComboBox* craftCombo_;
    QPushButton* refreshButton_;
    QToolButton* previousButton_;
    QToolButton* nextButton_;
    QPushButton* saveButton_;  // writes the numbers into the executable
    NumberSpin* hullIdSpin_;   // HULL image id
    NumberSpin* mapIdSpin_;    // MAP image id
    NumberSpin* battleSpin_;   // the enabled-images bytes
    NumberSpin* missionSpin_;
    NumberSpin* smallMissionSpin_;
    QLabel* hullPanel_;
    QLabel* mapPanel_;
    QLabel* shipPanel_;
    QLabel* hullImage_;
    QLabel* mapImage_;
    QLabel* shipImage_;
    QLabel* hullFileLabel_;
    QLabel* mapFileLabel_;
    QLabel* shipFileLabel_;
    QLineEdit* shipIdField_;
    QGroupBox* enabledImagesBox_;
    QLabel* battleCaption_;
    QLabel* missionCaption_;
    QLabel* smallMissionCaption_;

    QString gameFolder_;
    ResdataLines resdataLines_;
    morvex::CraftTables tables_;
    morvex::ShipSlots shipSlots_;
    morvex::RecordIndexCache recordIndex_;  // what the searches learnt of unchanged libraries
    bool updateLock_ = false;
    int refreshCount_ = 0;
};
