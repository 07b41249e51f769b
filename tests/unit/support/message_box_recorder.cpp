/*
 * Appends each call to lists in call order, so a notice's action has the same index in
 * noticeActions_ as its box in notices_.
 */
#include "support/message_box_recorder.h"

void MessageBoxRecorder::ShowError(const QString& caption, const QString& text) {
    boxes_.push_back({caption, text});
}

bool MessageBoxRecorder::ShowNotice(const QString& caption, const QString& text,
                                    const QString& action) {
    notices_.push_back({caption, text});
    noticeActions_ << action;
    return chooseAction_;
}
