#pragma once
// Stands in for the program's message boxes while it lives: every box is recorded instead of
// shown, so a test can check it without a modal loop. Error boxes and notices are kept apart;
// a notice is answered with OK unless the test chooses its action.

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/gui/MessageBox.h"

class MessageBoxRecorder final : public platform::MessageBox {
  public:
    struct Box {
        QString caption;
        QString text;
    };

    MessageBoxRecorder() = default;
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void ShowError(const QString& caption, const QString& text) override;
    bool ShowNotice(const QString& caption, const QString& text, const QString& action) override;

    const std::vector<Box>& Boxes() const { return boxes_; }
    // Each notice's caption, text and action button, in the order shown.
    const std::vector<Box>& Notices() const { return notices_; }
    const QStringList& NoticeActions() const { return noticeActions_; }
    void ChooseNoticeActions() { chooseAction_ = true; }

  private:
    std::vector<Box> boxes_;
    std::vector<Box> notices_;
    QStringList noticeActions_;
    bool chooseAction_ = false;
    platform::Service<platform::MessageBox>::Replacement replacement_{*this};
};
