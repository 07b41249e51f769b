#pragma once
// Texts fitted to what a screen can show. A file named by mistake may carry a path of a
// megabyte; shown whole it would fill the screen and take seconds to lay out. A word (a run of
// characters without blanks) wider than the room keeps its start and its end with "…" between,
// a path its file name whole when it can ("/home/…/kick.wav"); lines beyond the room's height
// give way to a last "…". Callers keep the whole text wherever the user needs it.

#include <QSize>
#include <QString>

class QFontMetrics;
class QWidget;

namespace platform {

// `text` (lines broken by LF) fitted to `room`, in pixels of `metrics`' font, as word-wrapped
// plain text lays it out.
QString FitToRoom(const QString& text, const QFontMetrics& metrics, QSize room);

// At most `maxChars` characters of `text`: its start and its end with "…" between. Cheap, for
// a text that a view elides itself but must not lay out whole.
QString CutMiddle(const QString& text, int maxChars);

// The room a window of `widget`'s may give a text: half its screen's available width and two
// thirds of its height; the primary screen's when the widget has none yet.
QSize TextRoomOnScreen(const QWidget* widget);

}  // namespace platform
