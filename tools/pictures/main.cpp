// Paints the program's pictures and icons into the assets folder and the drummer's frames into a
// work folder (assembled into a GIF by ImageMagick afterwards). Usage: picture_painter <assets
// folder> <frames folder>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "DrummerPictures.h"
#include "EmblemPicture.h"
#include "IconPictures.h"
#include "LogoPictures.h"
#include "TitleBarPictures.h"

namespace {

// QImage::save picks the format from the name's extension and creates no folders, so the folder
// has to exist already. The result lets callers stop at the first failure.
bool Save(const QImage& image, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    if (image.save(path)) return true;
    std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
    return false;
}

bool SaveTitleBar(const QDir& assets) {
    using namespace pictures;
    // Each && stops the chain, so a part is not even painted once an earlier one failed to save.
    bool ok = Save(TitleLeft(), assets, QStringLiteral("title_left.png")) &&
              Save(TitleMiddle(), assets, QStringLiteral("title_middle.png")) &&
              Save(TitleRight(), assets, QStringLiteral("title_right.png"));
    for (ButtonKind kind : {ButtonKind::ControlBox, ButtonKind::Minimize, ButtonKind::Close}) {
        for (ButtonState state : {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed}) {
            const QString name = QStringLiteral("button_%1_%2.png")
                                     .arg(ButtonKindName(kind), ButtonStateName(state));
            // After a failure ok stays false, and the remaining rounds neither paint nor save.
            ok = ok && Save(TitleButton(kind, state), assets, name);
        }
    }
    return ok;
}

// The icon at the hicolor theme's usual sizes, laid out as the theme is installed:
// icons/hicolor/<n>x<n>/apps/batukey.png.
bool SaveIcons(const QDir& assets) {
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // Both %1 marks take the same number, giving for example icons/hicolor/16x16/apps.
        const QString folder = QStringLiteral("icons/hicolor/%1x%1/apps").arg(size);
        // mkpath also creates missing parents and succeeds if the folder is already there, so
        // repeated runs work.
        if (!assets.mkpath(folder)) {
            std::fprintf(stderr, "Cannot make %s\n", qPrintable(assets.filePath(folder)));
            return false;
        }
        if (!Save(pictures::ProgramIcon(size), QDir(assets.filePath(folder)),
                  QStringLiteral("batukey.png"))) {
            return false;
        }
    }
    return true;
}

bool SaveDrummer(const QDir& frames) {
    const QList<QImage> images = pictures::DrummerFrames();
    for (qsizetype i = 0; i < images.size(); ++i) {
        // Padding to two digits, as in drummer_00.png and drummer_10.png, keeps sorting by name in
        // frame order for up to 100 frames. An empty list writes nothing and counts as success.
        if (!Save(images[i], frames, QStringLiteral("drummer_%1.png").arg(i, 2, 10, QChar('0')))) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Exits with 2 for a wrong number of arguments, 1 when a folder or picture cannot be written and 0
// when everything was saved.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: %s <assets folder> <frames folder>\n", argv[0]);
        return 2;
    }
    // Must come before QGuiApplication, which loads its platform plugin while being constructed.
    // The offscreen plugin needs no display, and a platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // fonts for the logo
    const QDir assets(QString::fromLocal8Bit(argv[1]));
    const QDir frames(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(frames.path())) {
        std::fprintf(stderr, "Cannot make %s\n", argv[2]);
        return 1;
    }
    // Runs left to right and stops at the first failure; pictures saved before it stay on disk.
    const bool ok = SaveTitleBar(assets) &&
                    Save(pictures::TitleLogo(), assets, QStringLiteral("logo.png")) &&
                    Save(pictures::SmallLogo(), assets, QStringLiteral("logo_small.png")) &&
                    Save(pictures::SoundEmblem(), assets, QStringLiteral("sound_emblem.png")) &&
                    Save(pictures::OpenFileIcon(), assets, QStringLiteral("open_file.png")) &&
                    Save(pictures::PlaySoundIcon(), assets, QStringLiteral("play_sound.png")) &&
                    SaveIcons(assets) && SaveDrummer(frames);
    return ok ? 0 : 1;
}
