#pragma once
// Stands in for the program's message boxes while it lives: every box is recorded instead of
// shown, so a test can check it without a modal loop.

#include <QString>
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

    const std::vector<Box>& Boxes() const { return boxes_; }

  private:
    std::vector<Box> boxes_;
    platform::Service<platform::MessageBox>::Replacement replacement_{*this};
};
