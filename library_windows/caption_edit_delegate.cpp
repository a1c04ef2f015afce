// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_windows/caption_edit_delegate.h"

#include <QLineEdit>

CaptionEditDelegate::CaptionEditDelegate(EditedHandler edited, QObject* parent)
    : QStyledItemDelegate(parent), edited_(std::move(edited)) {}

void CaptionEditDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                       const QModelIndex& index) const {
    // With any other kind of editor the handler is not called and nothing is stored. The handler
    // itself is called unchecked, so it must not be empty.
    if (const auto* line = qobject_cast<QLineEdit*>(editor)) {
        edited_(index, line->text());
    }
}
