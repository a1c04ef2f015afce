// SPDX-License-Identifier: GPL-3.0-or-later
// The entries of a library window's list: per entry the texts of its columns and its picture.
//
// Refresh hands the model every entry at once (one reset, no item objects per row). Each
// picture stays as it was decoded until the view first shows its row; then it becomes the
// row's icon (listIcon, its transparent colour made clear), which is kept. So a list of
// thousands of pictures costs the view only the rows it paints.
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QStringList>
#include <optional>
#include <vector>

#include "library/pixels/bitmap.h"
#include "library/pixels/colour.h"

// One list entry: the texts of its columns, and its picture with the colour that shows as
// clear (none: every pixel shows). An entry of another image format than the kind's own has
// that format as its label, shown after the number ("4700 (25C)") but not part of it: the
// caption editor and text() give the number alone.
struct LibraryListEntry {
    QStringList texts;
    morvex::ScreenImage picture;
    std::optional<morvex::ScreenPixel> transparent;
    QString label;
};

class LibraryListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit LibraryListModel(const QStringList& columnCaptions, QObject* parent = nullptr);

    // Replaces every entry.
    void setEntries(std::vector<LibraryListEntry> entries);
    void clear();

    // The text of a column of the entry at row, empty when there is none (column 0: the
    // number, without the label).
    QString text(int row, int column = 0) const;
    // Column 0 as the list shows it: "4700", or "4700 (25C)" with a label.
    QString shownText(int row) const;
    void setText(int row, int column, const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // Column 0 shows the number and label (Qt::DisplayRole), the number alone to the caption
    // editor (Qt::EditRole), and the entry's icon (Qt::DecorationRole, a QIcon: null when the
    // picture did not decode).
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    struct Row {
        QStringList texts;
        mutable morvex::ScreenImage picture;  // until the row is first shown
        std::optional<morvex::ScreenPixel> transparent;
        QString label;
        mutable QIcon icon;  // made from the picture then
        mutable bool iconMade = false;
    };
    static const QIcon& iconOf(const Row& row);

    QStringList captions_;
    std::vector<Row> rows_;
};
