// The program's dialogs as a user opens them from the main window's pop-up menu: each one
// shows with the keyboard focus, is saved as a screenshot for a look, and closes through the
// window manager (as through its title bar's close button), handing the keyboard back to the
// main window. Escape is left alone: the define-key dialog may capture it as a key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/E2eTest.h"
#include "support/ListeningThresholds.h"
#include "support/NoiseBurst.h"

namespace e2e {
namespace {

// A point of the main window's plain body, left of its pictures: a right click there opens
// the pop-up menu.
constexpr int kBodyX = 20;
constexpr int kBodyY = 150;
constexpr int kRightButton = 3;

// A dialog and the keys that choose it in the pop-up menu, whose items are "Ajuda" (with
// "Geral" and "Sobre"), "Definir Tecla", "Listar Teclas" and "Sair".
struct DialogCase {
    std::string name;
    std::vector<std::string> menuKeys;
};

void PrintTo(const DialogCase& dialog, std::ostream* out) {
    *out << dialog.name;
}

class DialogsTest : public E2eTest, public ::testing::WithParamInterface<DialogCase> {
  protected:
    // A key map to show, as a user's would be.
    void bindTwoKeys() const {
        folder().writeKeys(
            {{65, folder().addSound("kick", makeNoiseBurst(1, kLength, kTestRate))},
             {83, folder().addSound("snare", makeNoiseBurst(2, kLength, kTestRate))}});
    }

    static constexpr std::chrono::milliseconds kLength{200};
};

TEST_P(DialogsTest, OpensFromThePopupMenuAndCloses) {
    bindTwoKeys();
    startBatukey();
    const WindowId mainWindow = waitForMainWindow();
    desktop().click(mainWindow, kBodyX, kBodyY, kRightButton);
    for (const auto& key : GetParam().menuKeys) desktop().press(key);
    const WindowId dialog = waitForDialog(mainWindow);
    screenshot(dialog, GetParam().name);
    EXPECT_EQ(desktop().activeWindow(), dialog);
    desktop().press("alt+F4");
    ASSERT_TRUE(desktop().waitUntilHidden(dialog, kWindowTimeout));
    EXPECT_EQ(desktop().activeWindow(), mainWindow);
}

INSTANTIATE_TEST_SUITE_P(
    EachDialog, DialogsTest,
    ::testing::Values(DialogCase{"define-key-dialog", {"Down", "Down", "Return"}},
                      DialogCase{"key-list-dialog", {"Down", "Down", "Down", "Return"}},
                      DialogCase{"about-dialog", {"Down", "Right", "Down", "Return"}}),
    [](const auto& info) {
        std::string name;
        for (char c : info.param.name) name += c == '-' ? '_' : c;
        return name;
    });

}  // namespace
}  // namespace e2e
