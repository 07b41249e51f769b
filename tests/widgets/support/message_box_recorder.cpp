#include "support/message_box_recorder.h"

MessageBoxRecorder::MessageBoxRecorder() {
    platform::SetMessageBoxService(this);
}

MessageBoxRecorder::~MessageBoxRecorder() {
    platform::SetMessageBoxService(nullptr);
}

void MessageBoxRecorder::ShowError(const QString& caption, const QString& text) {
    boxes_.push_back({caption, text});
}
