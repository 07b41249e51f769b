#include "platform/gui/Pictures.h"

#include <QDirIterator>
#include <mutex>

#include "platform/system/SysUtils.h"

// The resources live in a static library: nothing refers to them, so the linker would drop
// them unless registered by name from code that runs.
static void RegisterAssetResources() {
    Q_INIT_RESOURCE(assets);
}

namespace platform::pictures {

QString ButtonPictureName(const QString& kind, const QString& state) {
    return QStringLiteral("button_%1_%2.png").arg(kind, state);
}

QString Path(const QString& name) {
    static std::once_flag registered;
    std::call_once(registered, RegisterAssetResources);
    return QStringLiteral(":/assets/") + name;
}

QIcon ProgramIcon() {
    QIcon icon;
    QDirIterator sizes(Path(QStringLiteral("icons/hicolor")), {QStringLiteral("batukey.png")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (sizes.hasNext()) icon.addFile(sizes.next());
    return icon;
}

QPixmap Load(const QString& name) {
    QPixmap picture(Path(name));
    if (picture.isNull()) throw Exception("Missing picture resource: " + name.toStdString());
    return picture;
}

}  // namespace platform::pictures
