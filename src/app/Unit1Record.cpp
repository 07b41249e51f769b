// The main window's recording: the menu Gravação, the red dot of a take, and the messages of a
// take that could not be written or lost sound.

#include <QAction>
#include <QLabel>
#include <chrono>
#include <filesystem>

#include "app/Unit1.h"
#include "app/uRotinas.h"
#include "platform/gui/FlatPanel.h"
#include "platform/gui/FolderPrompt.h"
#include "platform/gui/MenuStyle.h"
#include "platform/gui/MessageBox.h"
#include "record/RecordFolder.h"

namespace {

// Less than this is not worth a message.
constexpr double kReportedLossSeconds = 0.05;
constexpr int kMarkSize = 13;

record::RecordFileType TakeFileType() {
    return QString::fromStdString(RecordFormat)
                       .compare(QLatin1String("WAV"), Qt::CaseInsensitive) == 0
               ? record::RecordFileType::Wav
               : record::RecordFileType::Flac;
}

std::filesystem::path RecordFolder() {
    return RecordDir.empty() ? record::DefaultRecordFolder() : std::filesystem::path(RecordDir);
}

// A new file in the recordings folder, which is made if missing.
std::string NewRecordingPath() {
    const std::filesystem::path folder = RecordFolder();
    record::MakeRecordFolder(folder);
    return record::NewTakePath(folder, std::chrono::system_clock::now(), TakeFileType()).string();
}

void ShowRecordError(const QString& text) {
    platform::Service<platform::MessageBox>::Get().ShowError(QString::fromStdString(STR_ERROR),
                                                             text);
}

// The folder is named, then the file and the system's reason.
void ShowCannotWrite(const std::string& reason) {
    ShowRecordError(QString::fromStdString(REC_CANNOT_WRITE + ":\r" + RecordFolder().string() +
                                           "\r\r" + reason));
}

}  // namespace

void TFrmCenter::CreateRecordMark() {
    RecordMark = new QLabel(QStringLiteral("●"), FlatPanel1);
    RecordMark->setObjectName(QStringLiteral("RecordMark"));
    RecordMark->setStyleSheet(QStringLiteral("color: #e00000; background: transparent;"));
    RecordMark->setAlignment(Qt::AlignCenter);
    RecordMark->setGeometry(FlatPanel1->width() - kMarkSize - 2, 1, kMarkSize, kMarkSize);
    RecordMark->hide();
}

void TFrmCenter::ShowRecordState() {
    const bool recording = DSMixer1.Recorder() != nullptr && DSMixer1.Recorder()->Recording();
    Gravar1->setChecked(recording);
    Gravar1->setText(
        platform::PlainMenuText(QString::fromStdString(recording ? REC_STOP : REC_START)));
    RecordMark->setVisible(recording);
}

void TFrmCenter::Gravar1Click() {
    if (DSMixer1.Recorder() == nullptr) return;
    if (DSMixer1.Recorder()->Recording()) {
        StopTake();
    } else {
        StartTake();
    }
}

void TFrmCenter::StartTake() {
    try {
        DSMixer1.Recorder()->Start(NewRecordingPath(), TakeFileType());
    } catch (const record::RecordFileError& error) {
        ShowCannotWrite(error.what());
    }
    ShowRecordState();
}

// A loss is reported once the take is closed; a take the disk refused names the folder.
void TFrmCenter::StopTake() {
    const record::TakeResult result = DSMixer1.Recorder()->Stop();
    ShowRecordState();
    if (!result.error.empty()) {
        ShowCannotWrite(result.error);
    } else if (result.lostSeconds >= kReportedLossSeconds) {
        ShowRecordError(QString::fromStdString(RecordLossText(result.lostSeconds)));
    }
}

void TFrmCenter::SalvarUltimos1Click() {
    if (DSMixer1.Recorder() == nullptr) return;
    try {
        DSMixer1.Recorder()->SaveRetro(NewRecordingPath(), TakeFileType());
    } catch (const record::RecordFileError& error) {
        ShowCannotWrite(error.what());
    }
}

// The choice reaches the settings file when the program closes.
void TFrmCenter::PastaGravacoes1Click() {
    const std::optional<QString> chosen = platform::Service<platform::FolderPrompt>::Get().Ask(
        this, QString::fromStdString(RecordFolder().string()));
    if (chosen) RecordDir = chosen->toStdString();
}

void TFrmCenter::RecordTimerTimer() {
    record::Recorder* recorder = DSMixer1.Recorder();
    if (recorder == nullptr) return;
    if (recorder->TakeFailed() && recorder->Recording()) StopTake();
    const std::optional<record::RetroResult> retro = recorder->RetroDone();
    if (!retro) return;
    if (retro->outcome == record::RetroResult::Outcome::NoSound) {
        ShowRecordError(QString::fromStdString(REC_NO_SOUND));
    } else if (retro->outcome == record::RetroResult::Outcome::Failed) {
        ShowCannotWrite(retro->error);
    }
}
