// SPDX-License-Identifier: GPL-3.0-or-later
// Prompts for window tests: records beeps and messages, answers file dialogs from a queue.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>

#include "platform/qt/user_prompts.h"

namespace testing_support {

struct ShownMessage {
    QString text;
    QString caption;
};

struct AskedQuestion {
    QString text;
    QString caption;
};

class ScriptedPrompts final : public platform::UserPrompts {
  public:
    ScriptedPrompts() { platform::setPrompts(this); }
    ~ScriptedPrompts() override { platform::setPrompts(nullptr); }

    // The next file dialog returns this path; an empty QString means "cancelled".
    void answerNextDialog(const QString& path) { answers_.push_back({path}); }
    // The next file dialog returns these paths (an open dialog for several files); an empty
    // list means "cancelled".
    void answerNextDialogFiles(const QStringList& paths) { answers_.push_back(paths); }
    // The next Yes/No/Cancel question gets this answer; unscripted questions are cancelled.
    void answerNextQuestion(platform::Answer answer) { replies_.push_back(answer); }

    void beep() override { ++beeps; }
    void message(QWidget*, const QString& text, const QString& caption) override {
        messages.append({text, caption});
    }
    std::optional<QString> openFile(QWidget*, const platform::FileDialogRequest& r) override {
        return answer(r);
    }
    std::optional<QStringList> openFiles(QWidget*, const platform::FileDialogRequest& r) override {
        dialogs.append(r);
        QStringList paths = next();
        paths.removeAll(QString());
        if (paths.isEmpty()) {
            return std::nullopt;
        }
        return paths;
    }
    std::optional<QString> saveFile(QWidget*, const platform::FileDialogRequest& r) override {
        return answer(r);
    }
    platform::Answer askYesNoCancel(QWidget*, const QString& text,
                                    const QString& caption) override {
        questions.append({text, caption});
        if (replies_.empty()) {
            return platform::Answer::Cancel;
        }
        const platform::Answer reply = replies_.front();
        replies_.pop_front();
        return reply;
    }
    // Save is Yes, Discard No; unscripted questions are cancelled.
    platform::Answer askSaveDiscardCancel(QWidget* parent, const QString& text,
                                          const QString& caption) override {
        return askYesNoCancel(parent, text, caption);
    }
    // Takes its answer from the queue of answerNextQuestion (Yes or not); unscripted: No.
    bool askYesNo(QWidget*, const QString& text, const QString& caption) override {
        questions.append({text, caption});
        if (replies_.empty()) {
            return false;
        }
        const platform::Answer reply = replies_.front();
        replies_.pop_front();
        return reply == platform::Answer::Yes;
    }

    int beeps = 0;
    QList<ShownMessage> messages;
    QList<platform::FileDialogRequest> dialogs;  // every dialog that was asked for
    QList<AskedQuestion> questions;

  private:
    QStringList next() {
        if (answers_.empty()) {
            return {};
        }
        QStringList paths = answers_.front();
        answers_.pop_front();
        return paths;
    }
    std::optional<QString> answer(const platform::FileDialogRequest& r) {
        dialogs.append(r);
        const QStringList paths = next();
        if (paths.isEmpty() || paths.front().isEmpty()) {
            return std::nullopt;
        }
        return paths.front();
    }
    std::deque<QStringList> answers_;
    std::deque<platform::Answer> replies_;
};

}  // namespace testing_support
