// Batukey's start sequence.

#include "app/ApplyLanguage.h"
#include "app/TApplication.h"
#include "app/Unit1.h"
#include "app/UserFolder.h"
#include "app/uRotinas.h"
#include "decode/rkAudioFileRead.h"
#include "dialogs/SetKey.h"
#include "dialogs/Sobre.h"
#include "dialogs/uListaTeclas.h"
#include "engine/DeviceList.h"

namespace {

// The engine modules start before the application object, the audio file reader's first,
// then the mixer's list of output devices, which the main window's creation reads. They stop
// in the reverse order at exit.
void StartEngineModules() {
    rkAudioFileReadInitialize();
    try {
        rkDSMixerInitialize();
    } catch (...) {
        rkAudioFileReadFinalize();
        throw;
    }
}

void StopEngineModules() {
    rkDSMixerFinalize();
    rkAudioFileReadFinalize();
}

int RunApplication(int& argc, char** argv) {
    TApplication application(argc, argv);
    // Each step is reported on its own: without a user folder the settings still load.
    try {
        PrepareUserFolder();
    } catch (const std::exception& error) {
        ShowException(error);
    }
    try {
        LoadSettings();
    } catch (const std::exception& error) {
        ShowException(error);
    }
    application.SetTitle(QStringLiteral("Batukey"));
    TFrmCenter frmCenter;
    TFrmSetKey frmSetKey(frmCenter.Bindings(), *frmCenter.suiFrmCenter);
    TFrmListaTeclas frmListaTeclas(frmCenter.Bindings(), *frmCenter.suiFrmCenter);
    TFrmSobre frmSobre(*frmCenter.suiFrmCenter);
    const TCenterDialogs dialogs{frmSetKey, frmListaTeclas, frmSobre};
    frmCenter.SetDialogs(dialogs);
    ApplyLanguageSetting(frmCenter, dialogs);
    frmCenter.show();
    frmCenter.PrepareChannelsAhead();
    return application.exec();
}

// The program does not start when its output devices cannot be listed; the user is told why.
int ReportStartFailure(int& argc, char** argv, const std::exception& error) {
    TApplication application(argc, argv);
    application.SetTitle(QStringLiteral("Batukey"));
    ShowException(error);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        StartEngineModules();
    } catch (const std::exception& error) {
        return ReportStartFailure(argc, argv, error);
    }
    const int result = RunApplication(argc, argv);
    StopEngineModules();
    return result;
}
