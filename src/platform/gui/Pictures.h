#pragma once
// The program's pictures, compiled in as Qt resources under ":/assets/" (drawn by
// tools/pictures). Every access goes through here so the resources are registered first.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace platform::pictures {

// File names inside the resources.
inline constexpr char kTitleLeft[] = "title_left.png";
inline constexpr char kTitleMiddle[] = "title_middle.png";
inline constexpr char kTitleRight[] = "title_right.png";
inline constexpr char kTitleLogo[] = "logo.png";
inline constexpr char kSmallLogo[] = "logo_small.png";
inline constexpr char kDrummer[] = "drummer.gif";
inline constexpr char kSoundEmblem[] = "sound_emblem.png";
inline constexpr char kOpenFileIcon[] = "open_file.png";
inline constexpr char kPlaySoundIcon[] = "play_sound.png";

// Title-bar button pictures: "button_<kind>_<state>.png", kind control/minimize/close,
// state normal/hover/pressed.
QString ButtonPictureName(const QString& kind, const QString& state);

// ":/assets/<name>", with the resources registered.
QString Path(const QString& name);

// The program's icon, in every size the installed icon theme holds it (the same pictures), for
// the windows' title bars, the task bar and the window switcher.
QIcon ProgramIcon();

// The picture; raises Exception when the resources lack it (a build fault, not a user error).
QPixmap Load(const QString& name);

}  // namespace platform::pictures
