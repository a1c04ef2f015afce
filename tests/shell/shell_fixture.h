// SPDX-License-Identifier: GPL-3.0-or-later
// A program folder and a game folder in a temporary folder, Morvex's windows made on them the
// way start-up makes them, and ways to answer the kind chooser and to drive New and Open.
#pragma once

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "game_data/game_executable.h"
#include "library/container/container.h"
#include "shell/kind_chooser.h"
#include "shell/startup.h"
#include "tests/shell/fake_library_window.h"
#include "tests/support/named_child.h"
#include "tests/support/scripted_prompts.h"

using testing_support::named;

namespace shell_testing {

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "<missing>";
    }
    return file.readAll();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A game executable that the craft preview accepts: long enough for every table, "2.02" at
// the version mark, every table empty. Another mark makes one that it refuses.
inline bool writeGameExecutable(const QString& gameFolder, const QByteArray& mark = "2.02") {
    namespace layout = morvex::executable_layout;
    QByteArray bytes(static_cast<qsizetype>(layout::kMinimumLength), '\0');
    bytes.replace(layout::kVersionMarkOffset, mark.size(), mark);
    return writeBytes(gameFolder + QStringLiteral("xwingalliance.exe"), bytes);
}

// What the chooser showed when it was answered.
struct ChooserVisit {
    bool visited = false;
    QString caption;
    int itemOnEntry = 0;
};

// Answers the chooser's next run: picks `item` (1 to 4) and clicks OK, clicks OK on what is
// selected when item is -1, or clicks Cancel when item is 0.
inline void answerChooser(KindChooser* chooser, int item, ChooserVisit* visit = nullptr) {
    QTimer::singleShot(0, chooser, [chooser, item, visit] {
        if (!chooser->isVisible()) {
            return;
        }
        if (visit) {
            *visit = {true, chooser->windowTitle(), chooser->itemIndex()};
        }
        if (item == 0) {
            QTest::mouseClick(named<QPushButton>(chooser, "Button2"), Qt::LeftButton);
            return;
        }
        if (item > 0) {
            named<QGroupBox>(chooser, "RadioGroup1")
                ->findChildren<QRadioButton*>()
                .at(item - 1)
                ->click();
        }
        QTest::mouseClick(named<QPushButton>(chooser, "Button1"), Qt::LeftButton);
    });
}

class ShellFixture {
  public:
    ShellFixture() {
        QDir().mkpath(programFolder());
        QDir().mkpath(resdataFolder());
        writeGameExecutable(gameFolder());
    }
    ~ShellFixture() { windows.master.reset(); }

    QString programFolder() const { return root_.path() + QStringLiteral("/program/"); }
    QString gameFolder() const { return root_.path() + QStringLiteral("/game/"); }
    QString resdataFolder() const { return gameFolder() + QStringLiteral("resdata/"); }
    QString path(const QString& relative) const { return gameFolder() + relative; }
    QString resdataTxt() const { return gameFolder() + QStringLiteral("resdata.txt"); }

    void start(const QByteArray& resdataText = "Resdata\\MAP.DAT\r\n") {
        writeBytes(resdataTxt(), resdataText);
        windows = shell::createMorvexWindows(programFolder(), gameFolder());
        windows.master->show();
        QVERIFY(QTest::qWaitForWindowExposed(windows.master.get()));
    }
    MainWindow* master() const { return windows.master.get(); }

    // Creates a file below the game folder. kind: "hull", "map", "ship", "mission" (empty
    // libraries); "hull0", "map0", "mission0" (the same with kind code 0); "hullx" (a HULL
    // library with 10 more bytes at the end); "short" (33 bytes of a HULL library).
    void prepare(const QString& kind, const QString& relative) {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QString base = kind;
        base.remove(QLatin1Char('0')).remove(QLatin1Char('x'));
        const auto library = base == QLatin1String("short")
                                 ? std::optional(morvex::LibraryKind::Hull)
                                 : morvex::kind_from_name(base.toStdString());
        QVERIFY2(library, qPrintable(kind));
        QVERIFY(morvex::create_empty_library(*library, file.toStdString()).ok());
        QByteArray bytes = readBytes(file);
        if (kind.endsWith(QLatin1Char('0'))) {
            bytes[22] = 0;
        } else if (kind.endsWith(QLatin1Char('x'))) {
            bytes.append(10, '\x7f');
        } else if (kind == QLatin1String("short")) {
            bytes.truncate(33);
        }
        QVERIFY(writeBytes(file, bytes));
    }

    // Runs Open project with the chooser item and the file, through the Open button.
    void openThroughTheButton(int item, const QString& relative) {
        answerChooser(windows.chooser, item);
        prompts.answerNextDialog(path(relative));
        QTest::mouseClick(named<QToolButton>(master(), "SpeedButton2"), Qt::LeftButton);
    }

    void forgetPrompts() {
        prompts.beeps = 0;
        prompts.messages.clear();
        prompts.dialogs.clear();
    }

    testing_support::ScriptedPrompts prompts;
    shell::MorvexWindows windows;

  private:
    QTemporaryDir root_;
};

}  // namespace shell_testing
