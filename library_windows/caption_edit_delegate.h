// SPDX-License-Identifier: GPL-3.0-or-later
// The in-place editor of a list entry's caption. It does not write the edited text into the
// list itself: it hands the text to the window (finishRename), which decides what the
// entry's caption becomes.
#pragma once

#include <QStyledItemDelegate>
#include <functional>

class CaptionEditDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using EditedHandler = std::function<void(const QModelIndex& index, const QString& text)>;

    CaptionEditDelegate(EditedHandler edited, QObject* parent = nullptr);

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

  private:
    EditedHandler edited_;
};
