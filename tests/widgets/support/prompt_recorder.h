#pragma once
// An open-file prompt that records every request and answers what the test set.

#include <QString>
#include <optional>
#include <vector>

#include "platform/gui/OpenFilePrompt.h"

struct PromptRecorder : platform::OpenFilePrompt {
    std::optional<QString> Ask(QWidget*, const platform::OpenFileRequest& request) override {
        requests.push_back(request);
        return answer;
    }
    std::vector<platform::OpenFileRequest> requests;
    std::optional<QString> answer;  // none: the user cancelled
};
