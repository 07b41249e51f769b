/*
 * Appends each error box to the list that Boxes() returns, in call order.
 */
#include "support/message_box_recorder.h"

void MessageBoxRecorder::ShowError(const QString& caption, const QString& text) {
    boxes_.push_back({caption, text});
}
