// Batukey's start sequence.

#include "app/TApplication.h"
#include "app/Unit1.h"
#include "app/uRotinas.h"

namespace {

// The engine modules' start-ups, before the application object, and their shut-downs in the
// reverse order at exit. They come with the engine: the audio file reader's first, then the
// mixer's list of output devices, which the main window's creation reads.
void StartEngineModules() {}
void StopEngineModules() {}

int RunApplication(int& argc, char** argv) {
    TApplication application(argc, argv);
    try {
        LoadSettings();
    } catch (const std::exception& error) {
        ShowException(error);
    }
    application.SetTitle(QStringLiteral("Batukey"));
    TFrmCenter frmCenter;
    FrmCenter = &frmCenter;
    frmCenter.show();
    const int result = application.exec();
    FrmCenter = nullptr;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    StartEngineModules();
    const int result = RunApplication(argc, argv);
    StopEngineModules();
    return result;
}
