// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_windows/library_list_model.h"

#include <QPixmap>
#include <utility>

#include "library_windows/picture_images.h"

LibraryListModel::LibraryListModel(const QStringList& columnCaptions, QObject* parent)
    : QAbstractTableModel(parent), captions_(columnCaptions) {}

void LibraryListModel::setEntries(std::vector<LibraryListEntry> entries) {
    // A reset makes views drop their indexes and selection, so the rows can be replaced as a whole
    // between the two calls.
    beginResetModel();
    rows_.clear();
    rows_.reserve(entries.size());
    for (LibraryListEntry& entry : entries) {
        // The last two values are an empty icon and iconMade = false; iconOf fills them in later.
        rows_.push_back(Row{std::move(entry.texts),
                            std::move(entry.picture),
                            entry.transparent,
                            std::move(entry.label),
                            {},
                            false});
    }
    endResetModel();
}

void LibraryListModel::clear() {
    setEntries({});
}

QString LibraryListModel::text(int row, int column) const {
    if (row < 0 || std::size_t(row) >= rows_.size()) {
        return {};
    }
    // value() gives an empty string for a column the row has no text for.
    return rows_[std::size_t(row)].texts.value(column);
}

QString LibraryListModel::shownText(int row) const {
    if (row < 0 || std::size_t(row) >= rows_.size()) {
        return {};
    }
    const Row& shown = rows_[std::size_t(row)];
    const QString number = shown.texts.value(0);
    // The label is only added for display: number "4700" with label "25C" shows as "4700 (25C)",
    // while the stored text stays "4700".
    return shown.label.isEmpty() ? number : number + QStringLiteral(" (") + shown.label + ')';
}

void LibraryListModel::setText(int row, int column, const QString& text) {
    if (row < 0 || std::size_t(row) >= rows_.size() || column < 0 || column >= captions_.size()) {
        return;
    }
    QStringList& texts = rows_[std::size_t(row)].texts;
    // A row may hold fewer texts than there are columns. Setting column 2 of a row with one text
    // first appends two empty ones, so that texts[column] exists.
    while (texts.size() <= column) {
        texts.append(QString());
    }
    texts[column] = text;
    const QModelIndex changed = index(row, column);
    // Without this signal attached views would keep showing the old text.
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
}

int LibraryListModel::rowCount(const QModelIndex& parent) const {
    // The model is a flat table, so a valid parent, which is a cell, has no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int LibraryListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(captions_.size());
}

QVariant LibraryListModel::data(const QModelIndex& index, int role) const {
    // Also turns away indexes of another model and those out of range, which makes the row access
    // below valid.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const Row& row = rows_[std::size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return index.column() == 0 ? shownText(index.row()) : row.texts.value(index.column());
        case Qt::EditRole:
            // The editor gets the bare text, so a label is never edited as part of the number.
            return row.texts.value(index.column());
        case Qt::DecorationRole:
            if (index.column() == 0) {
                return iconOf(row);
            }
            return {};
        default:
            return {};
    }
}

// The icon is made once, when the view first asks; the decoded picture goes then.
const QIcon& LibraryListModel::iconOf(const Row& row) {
    if (!row.iconMade) {
        // Set before the result is known, so a picture that yields no image is not tried again at
        // every repaint.
        row.iconMade = true;
        // The exchange leaves an empty picture in the row, which frees the decoded pixels once the
        // icon is made. Only setEntries brings in new ones.
        const QImage shown = listIcon(std::exchange(row.picture, {}), row.transparent);
        if (!shown.isNull()) {
            row.icon = QIcon(QPixmap::fromImage(shown));
        }
    }
    return row.icon;
}

QVariant LibraryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return captions_.value(section);
    }
    // Vertical headers and other roles take the base class's answer, which numbers the rows from
    // 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags LibraryListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // Every cell is editable, not just the first column.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}
