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
class TTOOL0;

class TTOOL1 : public QWidget {
    Q_OBJECT
  public:
    // The current lines of the resdata.txt editor.
    using ResdataLines = std::function<QStringList()>;

    // Creates the window hidden and runs its creation (FormCreate): reads the craft names
    // from gameFolder + "strings.txt" and the tables from gameFolder + "xwingalliance.exe".
    // gameFolder is the native game folder, ending in the separator. Returns null when the
    // executable is missing or not version 2.02 (the reason, naming the file, in *why); the
    // caller then calls tellBadVersion() and ends the program.
    static TTOOL1* create(const QString& gameFolder, ResdataLines resdataLines,
                          QWidget* parent = nullptr, QString* why = nullptr);
    static TTOOL1* create(const QString& gameFolder, const TTOOL0* resdataEditor,
                          QWidget* parent = nullptr, QString* why = nullptr);

    // Beeps and shows "Need XWingAlliance 2.02" under "Bad version".
    static void tellBadVersion(QWidget* parent = nullptr);

    // The tables as the window holds them, and the number of refreshes since creation.
    const morvex::CraftTables& tables() const { return tables_; }
    int refreshCount() const { return refreshCount_; }

    QComboBox* ComboBox1;
    QPushButton* Button1;       // Refresh
    QToolButton* SpeedButton2;  // -
    QToolButton* SpeedButton3;  // +
    QPushButton* Button2;       // Save
    NumberSpin* Spin1;          // HULL image id
    NumberSpin* Spin2;          // MAP image id
    NumberSpin* Spin3;          // BATTLE byte
    NumberSpin* Spin4;          // MISSION byte
    NumberSpin* Spin5;          // mission byte
    QLabel* Panel1;
    QLabel* Panel2;
    QLabel* Panel3;
    QLabel* Image1;
    QLabel* Image2;
    QLabel* Image3;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* Static1;
    QGroupBox* GroupBox1;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;

  public slots:
    // The refresh: shows the selected craft's numbers and, after the first time, its images.
    void ComboBox1Change();
    void Spin1Change();
    void Button2Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

  protected:
    // FormClose: closing only hides the window.
    void closeEvent(QCloseEvent* event) override;

  private:
    TTOOL1(const QString& gameFolder, ResdataLines resdataLines, QWidget* parent);

    bool FormCreate(QString* why);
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

    QString gameFolder_;
    ResdataLines resdataLines_;
    morvex::CraftTables tables_;
    morvex::ShipSlots shipSlots_;
    morvex::RecordIndexCache recordIndex_;  // what the searches learnt of unchanged libraries
    bool updateLock_ = false;
    int refreshCount_ = 0;
};
