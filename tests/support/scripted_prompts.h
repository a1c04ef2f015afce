// Prompts for window tests: records beeps and messages, answers file dialogs from a queue.
#pragma once

#include <QList>
#include <QString>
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
    void answerNextDialog(const QString& path) { answers_.push_back(path); }
    // The next Yes/No/Cancel question gets this answer; unscripted questions are cancelled.
    void answerNextQuestion(platform::Answer answer) { replies_.push_back(answer); }

    void beep() override { ++beeps; }
    void message(QWidget*, const QString& text, const QString& caption) override {
        messages.append({text, caption});
    }
    std::optional<QString> openFile(QWidget*, const platform::FileDialogRequest& r) override {
        return answer(r);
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

    int beeps = 0;
    QList<ShownMessage> messages;
    QList<platform::FileDialogRequest> dialogs;  // every dialog that was asked for
    QList<AskedQuestion> questions;

  private:
    std::optional<QString> answer(const platform::FileDialogRequest& r) {
        dialogs.append(r);
        if (answers_.empty()) {
            return std::nullopt;
        }
        QString path = answers_.front();
        answers_.pop_front();
        if (path.isEmpty()) {
            return std::nullopt;
        }
        return path;
    }
    std::deque<QString> answers_;
    std::deque<platform::Answer> replies_;
};

}  // namespace testing_support
