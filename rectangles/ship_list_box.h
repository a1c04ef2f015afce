// SPDX-License-Identifier: GPL-3.0-or-later
// ListBox1: the lines of the ship list, one selected at a time.
//
// Once a line is selected, some line stays selected: a click on the empty area below the last
// line, or a Ctrl+click on the selected line, changes nothing, so the line that the frame and
// Apply belong to is always the one the list shows. Any click or key that reaches a line
// selects that line alone.
#pragma once

#include <QListWidget>

namespace sigilmark {

class ShipListBox final : public QListWidget {
    Q_OBJECT

  public:
    explicit ShipListBox(QWidget* parent = nullptr);

  protected:
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;
};

}  // namespace sigilmark
