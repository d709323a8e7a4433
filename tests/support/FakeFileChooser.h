#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "platform/FileChooser.h"

// Stands in for the file dialogs. Each question must be announced with the path the user
// chooses (empty to cancel); a question nobody announced, or of the other kind, fails the
// running test.
class FakeFileChooser : public FileChooser {
 public:
  enum class Kind { Save, Open };
  struct Question {
    Kind kind;
    QString caption;
    QString suggested;
    QString filter;
  };

  void expect(Kind kind, const QString& chosenPath) { expected_.push_back({kind, chosenPath}); }

  QString saveFileName(QWidget*, const QString& caption, const QString& suggested,
                       const QString& filter) override {
    return answer({Kind::Save, caption, suggested, filter});
  }
  QString openFileName(QWidget*, const QString& caption, const QString& filter) override {
    return answer({Kind::Open, caption, QString(), filter});
  }

  int outstanding() const { return static_cast<int>(expected_.size()); }
  // Runs while a dialog is open, before it answers: the window's timers keep running then.
  std::function<void()> whileOpen;

  // Every question asked, in order.
  const std::vector<Question>& asked() const { return asked_; }

 private:
  struct Expected {
    Kind kind;
    QString path;
  };

  QString answer(const Question& question) {
    asked_.push_back(question);
    if (whileOpen) whileOpen();
    if (expected_.empty() || expected_.front().kind != question.kind) {
      ADD_FAILURE() << "unexpected file dialog \"" << question.caption.toStdString() << "\"";
      return {};
    }
    const QString path = expected_.front().path;
    expected_.pop_front();
    return path;
  }

  std::deque<Expected> expected_;
  std::vector<Question> asked_;
};
