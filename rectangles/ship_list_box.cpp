// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangles/ship_list_box.h"

namespace sigilmark {

ShipListBox::ShipListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// The event is ignored, so Ctrl and Shift cannot toggle or extend the selection. NoUpdate for an
// invalid index is what keeps the selection on a click below the last line.
QItemSelectionModel::SelectionFlags ShipListBox::selectionCommand(const QModelIndex& index,
                                                                  const QEvent*) const {
    if (!index.isValid()) {
        return QItemSelectionModel::NoUpdate;
    }
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

}  // namespace sigilmark
