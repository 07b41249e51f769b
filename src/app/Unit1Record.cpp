// The main window's recording: the menu Gravação, the red dot of a take and its running time,
// where a saved take went, and the messages of a take that could not be written or lost sound.

#include <QAction>
#include <QLabel>
#include <chrono>
#include <filesystem>

#include "app/Links.h"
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
constexpr int kTimeWidth = 52;
constexpr int kTimePixelSize = 11;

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

// "m:ss", with the hours in front once there are any ("1:02:03").
QString TakeTimeText(qint64 milliseconds) {
    const qint64 seconds = milliseconds / 1000;
    const QString minutesAndSeconds =
        QStringLiteral("%1:%2").arg(seconds / 60 % 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (seconds < 3600) return minutesAndSeconds;
    return QStringLiteral("%1:%2")
        .arg(seconds / 3600)
        .arg(minutesAndSeconds.rightJustified(5, '0'));
}

}  // namespace

void TFrmCenter::CreateRecordMark() {
    RecordMark = new QLabel(QStringLiteral("●"), FlatPanel1);
    RecordMark->setObjectName(QStringLiteral("RecordMark"));
    RecordMark->setStyleSheet(QStringLiteral("color: #e00000; background: transparent;"));
    RecordMark->setAlignment(Qt::AlignCenter);
    RecordMark->setGeometry(FlatPanel1->width() - kMarkSize - 2, 1, kMarkSize, kMarkSize);
    RecordMark->hide();

    RecordTime = new QLabel(FlatPanel1);
    RecordTime->setObjectName(QStringLiteral("RecordTime"));
    RecordTime->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont font = RecordTime->font();
    font.setPixelSize(kTimePixelSize);
    RecordTime->setFont(font);
    RecordTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    RecordTime->setGeometry(RecordMark->x() - kTimeWidth, 0, kTimeWidth, FlatPanel1->height());
    RecordTime->hide();
}

void TFrmCenter::ShowRecordState() {
    const bool recording = DSMixer1.Recorder() != nullptr && DSMixer1.Recorder()->Recording();
    Gravar1->setChecked(recording);
    Gravar1->setText(
        platform::PlainMenuText(QString::fromStdString(recording ? REC_STOP : REC_START)));
    RecordMark->setVisible(recording);
    RecordTime->setVisible(recording);
    if (recording) ShowTakeTime();
}

void TFrmCenter::ShowTakeTime() {
    RecordTime->setText(TakeTimeText(takeClock_.elapsed()));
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
    takeClock_.start();
    try {
        DSMixer1.Recorder()->Start(NewRecordingPath(), TakeFileType());
    } catch (const record::RecordFileError& error) {
        ShowCannotWrite(error.what());
    }
    ShowRecordState();
}

// A loss is reported once the take is closed; a take the disk refused names the folder. A
// take that kept its files says where they went.
void TFrmCenter::StopTake() {
    const record::TakeResult result = DSMixer1.Recorder()->Stop();
    ShowRecordState();
    if (!result.error.empty()) {
        ShowCannotWrite(result.error);
        return;
    }
    if (result.lostSeconds >= kReportedLossSeconds) {
        ShowRecordError(QString::fromStdString(RecordLossText(result.lostSeconds)));
    }
    if (!result.paths.empty()) ShowSaved(result.paths);
}

// The files, one a line, and a button that opens the folder of the first.
void TFrmCenter::ShowSaved(const std::vector<std::string>& paths) {
    QString text = QString::fromStdString(REC_SAVED) + ":";
    for (const std::string& path : paths) text += "\r" + QString::fromStdString(path);
    const bool openFolder = platform::Service<platform::MessageBox>::Get().ShowNotice(
        QStringLiteral("Batukey"), text, QString::fromStdString(REC_OPEN_FOLDER));
    if (openFolder) {
        OpenLink(
            this, QString(),
            QString::fromStdString(std::filesystem::path(paths.front()).parent_path().string()));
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

// The prompt opens in the recordings folder with its takes in sight, the folder being made
// first when missing; one that cannot be made is named when a take needs it. The choice
// reaches the settings file when the program closes.
void TFrmCenter::PastaGravacoes1Click() {
    try {
        record::MakeRecordFolder(RecordFolder());
    } catch (const record::RecordFileError&) {
    }
    const std::optional<QString> chosen = platform::Service<platform::FolderPrompt>::Get().Ask(
        this, QString::fromStdString(RecordFolder().string()));
    if (chosen) RecordDir = chosen->toStdString();
}

void TFrmCenter::RecordTimerTimer() {
    record::Recorder* recorder = DSMixer1.Recorder();
    if (recorder == nullptr) return;
    if (recorder->TakeFailed() && recorder->Recording()) StopTake();
    if (recorder->Recording()) ShowTakeTime();
    const std::optional<record::RetroResult> retro = recorder->RetroDone();
    if (!retro) return;
    if (retro->outcome == record::RetroResult::Outcome::Saved) {
        ShowSaved({retro->path});
    } else if (retro->outcome == record::RetroResult::Outcome::NoSound) {
        ShowRecordError(QString::fromStdString(REC_NO_SOUND));
    } else if (retro->outcome == record::RetroResult::Outcome::Failed) {
        ShowCannotWrite(retro->error);
    }
}
