/*
 * Paints the drummer's loop from a table of poses. DrummerFrames walks kPoses and gives PaintFrame
 * each pose together with the one after it, because the streaks behind a falling stick depend on
 * the coming hit. PaintFrame fills a white image and calls the Paint helpers from back to front,
 * so their order decides what hides what. The helpers draw in fixed picture coordinates and set
 * the pen and brush they need, since the painter carries both from one helper to the next. Arms,
 * sparks and streaks share the two Stroke constants, which keeps them meeting at the same points.
 */
#include "DrummerPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <numbers>

#include "Palette.h"

namespace pictures {

namespace {

// The drawing code uses plain pixel positions that fit this size. Nothing scales with it, so
// another size would only crop the picture or add empty margin.
constexpr QSize kSize(113, 106);

const QColor kSkin(246, 196, 150);
const QColor kSkinShade(222, 160, 116);
const QColor kHair(70, 42, 22);
const QColor kShirt(232, 86, 58);
const QColor kShirtShade(188, 56, 40);
const QColor kWood(230, 184, 120);
const QColor kChrome(200, 204, 216);
const QColor kDrumHead(248, 246, 236);
const QColor kBrass(232, 182, 58);
const QColor kSpark(255, 196, 40);
const QColor kStand(120, 124, 138);

// One frame of the loop. Lifts run from 0 (the stick on the drum) to 1 (raised high).
struct Pose {
    double snareLift;
    double cymbalLift;
    // The head moves by the full value, the torso and shoulders by half of it. On frame 3 a bob of
    // 1.6 lowers the head 1.6 pixels and the shirt 0.8.
    double bob;         // how far the head and body sink on the beat, in pixels
    // Negative values raise the right edge, as positive rotation is clockwise on screen. The crash
    // frames hold -4 and the frame after each of them swings to -15.
    double cymbalTilt;  // degrees; the cymbal swings after a crash
    double bandSwing;   // the headband's tails, -1 .. 1
    // A frame with a hit flag must have a lift of 0 for the same stick. PaintEffects puts the
    // sparks where the stick ends at lift 0 and does not look at the pose's own lift.
    bool snareHit;
    bool cymbalHit;
};

// Frame 0 is the rest pose; the cymbal crashes on 2, 6 and 10, the snare on 3 and 9.
constexpr std::array<Pose, kDrummerFrames> kPoses = {{
    {0.60, 0.60, 0.0, -10, 0.0, false, false},
    {0.85, 0.25, 0.0, -10, 0.4, false, false},
    {0.45, 0.00, 0.6, -4, 0.9, false, true},
    {0.00, 0.55, 1.6, -15, 0.6, true, false},
    {0.50, 0.90, 0.8, -7, -0.2, false, false},
    {0.90, 0.40, 0.0, -11, -0.8, false, false},
    {1.00, 0.00, 0.6, -4, -0.5, false, true},
    {0.65, 0.50, 0.2, -15, 0.2, false, false},
    {0.30, 0.95, 0.4, -8, 0.8, false, false},
    {0.00, 0.65, 1.6, -11, 0.7, true, false},
    {0.45, 0.00, 0.6, -4, 0.0, false, true},
    {0.75, 0.35, 0.2, -15, -0.6, false, false},
    {0.70, 0.55, 0.0, -9, -0.5, false, false},
}};

// The factor is not clamped, so a value outside 0 to 1 runs past the ends. Used on angles it
// blends the plain numbers without wrapping: 152 to 236 at 0.5 gives 194.
double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}
QPointF Lerp(QPointF a, QPointF b, double t) {
    return a + (b - a) * t;
}
// Turns an angle into a unit vector. With y growing downwards, angles increase clockwise: 0 points
// right, 90 down and -90 up. Qt's own arc calls count the other way.
QPointF Direction(double degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    return {std::cos(radians), std::sin(radians)};
}

// An arm stroke: where the hand is and where its stick points, on the drum and raised.
struct Stroke {
    QPointF shoulder;
    // Both hand positions are absolute picture coordinates, not offsets from the shoulder, so a
    // changed shoulder leaves the stick's contact point where it is.
    QPointF handDown;
    QPointF handUp;
    double stickDown;  // degrees, screen coordinates (y down)
    double stickUp;
    // Added as a signed angle to the line from shoulder to hand. With -1 on the left and +1 on the
    // right, both elbows end up hanging below the shoulders.
    double bend;  // +1 or -1: the side the elbow goes to
};

// The drummer's right hand plays the snare, on the left of the picture; his left hand plays
// the cymbal, on the right.
const Stroke kSnareStroke{{46, 49}, {36, 58}, {39, 43}, 152, 236, -1};
// At lift 0 the tip lands at about (93.5, 39.9), next to kCymbalCentre. Moving the cymbal means
// moving handDown or stickDown too, or the stick will strike beside it.
const Stroke kCymbalStroke{{66, 49}, {77, 44}, {74, 33}, -14, -80, 1};
constexpr QPointF kCymbalCentre(93, 41);
// The two arm lengths limit where a hand can go: at most 23 pixels from the shoulder and at least
// 1, the difference between them. The farthest hand in the strokes, the raised cymbal hand, is
// about 17.9 away.
constexpr double kUpperArm = 11;
constexpr double kForearm = 12;
constexpr double kStickLength = 17;

// Finds the elbow with the law of cosines, from the two arm lengths and the distance to the hand.
// For the lowered snare hand the distance is about 13.5 and the line to it points at 138 degrees.
// The angle at the shoulder is about 58, so with bend -1 the upper arm points at 80 degrees,
// nearly straight down.
QPointF Elbow(QPointF shoulder, QPointF hand, double bend) {
    const QPointF toHand = hand - shoulder;
    // Stopping half a pixel short of full stretch keeps the cosine below 1, so acos stays defined
    // and the elbow keeps a slight bend. There is no lower limit: a hand closer than 1 pixel to
    // the shoulder would give no valid angle.
    const double reach = std::min(std::hypot(toHand.x(), toHand.y()), kUpperArm + kForearm - 0.5);
    const double cosine =
        (kUpperArm * kUpperArm + reach * reach - kForearm * kForearm) / (2 * kUpperArm * reach);
    const double angle = std::atan2(toHand.y(), toHand.x()) + bend * std::acos(cosine);
    return shoulder + QPointF(std::cos(angle), std::sin(angle)) * kUpperArm;
}

// Hand and angle are blended separately and the tip is then measured from the hand, so the stick
// keeps its length through the stroke. For the snare, lift 0 gives about (21, 66), which lies on
// the drum head.
QPointF StickTip(const Stroke& stroke, double lift) {
    return Lerp(stroke.handDown, stroke.handUp, lift) +
           Direction(Lerp(stroke.stickDown, stroke.stickUp, lift)) * kStickLength;
}

QPen Outline(double width = 1.3) {
    return QPen(kOutline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The gradient is a circle of radius 52 seen through a flat ellipse 5 pixels high to each side. It
// has faded to nothing before the ellipse ends at 54, so the shadow shows no edge at left or
// right.
void PaintFloor(QPainter& painter) {
    QRadialGradient shadow(QPointF(56, 101), 52);
    shadow.setColorAt(0.0, QColor(0, 0, 40, 60));
    shadow.setColorAt(1.0, QColor(0, 0, 40, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(QPointF(56, 101), 54, 5);
}

// The post starts at the given top, which PaintFrame puts behind the cymbal or inside the snare's
// body, so the later painting hides its end. The third leg is shorter and nearly upright.
void PaintTripod(QPainter& painter, double x, double top) {
    painter.setPen(QPen(kStand, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(x, top), QPointF(x, 92));
    painter.drawLine(QPointF(x, 91), QPointF(x - 8, 101));
    painter.drawLine(QPointF(x, 91), QPointF(x + 8, 101));
    painter.drawLine(QPointF(x, 91), QPointF(x + 1, 100));
}

void PaintCymbal(QPainter& painter, const Pose& pose) {
    // Translating before rotating lets the rest be drawn around (0, 0) and turns the gradient with
    // the metal. Without the save and restore the tilt would carry over to everything painted
    // afterwards.
    painter.save();
    painter.translate(kCymbalCentre);
    painter.rotate(pose.cymbalTilt);
    QLinearGradient metal(-17, -4, 17, 4);
    metal.setColorAt(0.0, kBrass.darker(120));
    metal.setColorAt(0.45, QColor(255, 232, 150));
    metal.setColorAt(1.0, kBrass.darker(135));
    painter.setPen(Outline(1.1));
    painter.setBrush(metal);
    painter.drawEllipse(QPointF(0, 0), 17, 4.2);
    painter.setPen(QPen(QColor(170, 120, 30, 150), 0.7));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(0, 0.2), 11, 2.6);
    painter.drawEllipse(QPointF(0, 0.2), 6, 1.5);
    painter.setPen(Outline(1.0));
    painter.setBrush(QColor(255, 226, 130));
    painter.drawEllipse(QPointF(0, -0.8), 3.2, 1.8);
    painter.restore();
}

void PaintTorso(QPainter& painter, const Pose& pose) {
    // PaintArm lowers the shoulders by the same half bob. The two factors must stay equal or the
    // arms slide on the shirt.
    const double y = pose.bob * 0.5;
    QPainterPath torso;
    torso.moveTo(44, 78 + y);
    torso.cubicTo(40, 66 + y, 40, 52 + y, 48, 47 + y);
    torso.lineTo(64, 47 + y);
    torso.cubicTo(72, 52 + y, 72, 66 + y, 68, 78 + y);
    torso.closeSubpath();
    QLinearGradient shirt(40, 0, 72, 0);
    shirt.setColorAt(0.0, kShirtShade);
    shirt.setColorAt(0.4, kShirt);
    shirt.setColorAt(1.0, kShirtShade);
    painter.setPen(Outline());
    painter.setBrush(shirt);
    painter.drawPath(torso);
    // A blue stripe across the shirt: the band's colour.
    painter.setPen(QPen(kAccent, 3));
    // The pen's default square caps add 1.5 pixels at each end, so the stripe covers 41.5 to 70.5
    // and meets the sides of the shirt at that height.
    painter.drawLine(QPointF(43, 60 + y), QPointF(69, 60 + y));
    // The neck.
    painter.setPen(Outline());
    painter.setBrush(kSkinShade);
    painter.drawRoundedRect(QRectF(52.5, 40 + y, 7, 8), 2, 2);
}

void PaintHeadband(QPainter& painter, const Pose& pose, double y) {
    painter.setPen(Outline(1.0));
    painter.setBrush(kAccent);
    QPainterPath band;
    band.moveTo(43.6, 25 + y);
    band.cubicTo(50, 21 + y, 62, 21 + y, 68.4, 25 + y);
    band.lineTo(68.6, 28.5 + y);
    band.cubicTo(62, 25 + y, 50, 25 + y, 43.4, 28.5 + y);
    band.closeSubpath();
    painter.drawPath(band);
    // Two tails flying behind, swinging with the beat.
    const double swing = pose.bandSwing * 3;
    for (int i = 0; i < 2; ++i) {
        QPainterPath tail;
        const QPointF knot(68, 26 + y);
        const double spread = i == 0 ? -2.5 : 2.5;
        tail.moveTo(knot + QPointF(0, -1.2));
        tail.cubicTo(knot + QPointF(5, -3 + spread + swing), knot + QPointF(8, 1 + spread - swing),
                     knot + QPointF(13, spread + swing));
        tail.cubicTo(knot + QPointF(9, 3 + spread - swing), knot + QPointF(5, 0 + spread + swing),
                     knot + QPointF(0, 1.4));
        tail.closeSubpath();
        painter.drawPath(tail);
    }
}

// The spikes run from left to right and the last curve returns along the forehead to the starting
// point, which closes the outline. The headband is painted next and covers that lower edge.
void PaintHair(QPainter& painter, double y) {
    QPainterPath hair;
    hair.moveTo(43.5, 27 + y);
    const QPointF spikes[] = {{42, 17}, {47, 18}, {46, 11}, {52, 15}, {54, 8},  {58, 14},
                              {63, 9},  {63, 16}, {69, 13}, {67, 19}, {71, 21}, {68.5, 27}};
    for (const QPointF& spike : spikes) hair.lineTo(spike + QPointF(0, y));
    hair.cubicTo(62, 21 + y, 50, 21 + y, 43.5, 27 + y);
    painter.setPen(Outline());
    painter.setBrush(kHair);
    painter.drawPath(hair);
}

// Either hit closes the eyes, but only a cymbal hit opens the mouth, so the snare frames show
// closed eyes with the ordinary smile.
void PaintFace(QPainter& painter, const Pose& pose, double y) {
    const bool beat = pose.snareHit || pose.cymbalHit;
    painter.setPen(Outline(1.2));
    painter.setBrush(Qt::NoBrush);
    if (beat) {  // eyes squeezed shut with joy
        // Qt takes arc angles in sixteenths of a degree, counterclockwise from the right. Starting
        // at 20 and sweeping 140 draws the top of the oval; the smile below starts at 200 and
        // draws the bottom.
        painter.drawArc(QRectF(49, 29.5 + y, 5, 4), 20 * 16, 140 * 16);
        painter.drawArc(QRectF(58, 29.5 + y, 5, 4), 20 * 16, 140 * 16);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kOutline);
        painter.drawEllipse(QPointF(51.5, 31 + y), 1.6, 2.1);
        painter.drawEllipse(QPointF(60.5, 31 + y), 1.6, 2.1);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(52, 30.3 + y), 0.6, 0.6);
        painter.drawEllipse(QPointF(61, 30.3 + y), 0.6, 0.6);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(240, 120, 110, 110));
    painter.drawEllipse(QPointF(48.5, 35 + y), 2.2, 1.4);
    painter.drawEllipse(QPointF(63.5, 35 + y), 2.2, 1.4);
    if (pose.cymbalHit) {  // a big open grin on the crash
        QPainterPath mouth;
        mouth.moveTo(52, 35.5 + y);
        mouth.lineTo(60, 35.5 + y);
        mouth.cubicTo(60, 40.5 + y, 52, 40.5 + y, 52, 35.5 + y);
        painter.setPen(Outline(1.0));
        painter.setBrush(QColor(120, 30, 40));
        painter.drawPath(mouth);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(53, 36, 6, 1.2).translated(0, y));
    } else {
        painter.setPen(Outline(1.1));
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(QRectF(52, 32 + y, 8, 5), 200 * 16, 140 * 16);
    }
}

void PaintHead(QPainter& painter, const Pose& pose) {
    const double y = pose.bob;
    painter.setPen(Outline());
    painter.setBrush(kSkin);
    // The ears come first so that the head covers their inner halves: the left one reaches to x 45
    // while the head begins at 43.
    painter.drawEllipse(QPointF(42.8, 31 + y), 2.2, 3);  // ears
    painter.drawEllipse(QPointF(69.2, 31 + y), 2.2, 3);
    QRadialGradient skin(QPointF(53, 27 + y), 16);
    skin.setColorAt(0.0, kSkin.lighter(106));
    skin.setColorAt(1.0, kSkinShade);
    painter.setBrush(skin);
    painter.drawEllipse(QPointF(56, 30 + y), 13, 12);
    PaintHair(painter, y);
    PaintHeadband(painter, pose, y);
    PaintFace(painter, pose, y);
}

void PaintBassDrum(QPainter& painter) {
    const QPointF centre(56, 81);
    QRadialGradient shell(centre, 20);
    // The colour is flat inside the first stop, so the shading falls between radius 16 and 20, the
    // ring the front head leaves visible.
    shell.setColorAt(0.8, kAccent.lighter(130));
    shell.setColorAt(1.0, kAccent.darker(150));
    painter.setPen(Outline(1.4));
    painter.setBrush(shell);
    painter.drawEllipse(centre, 20, 19.5);
    QRadialGradient head(centre + QPointF(-5, -6), 20);
    head.setColorAt(0.0, Qt::white);
    head.setColorAt(1.0, kDrumHead.darker(108));
    painter.setPen(QPen(kChrome.darker(130), 1.2));
    painter.setBrush(head);
    painter.drawEllipse(centre, 16, 15.5);
    // The band's emblem on the front head: a blue disc with a white star.
    painter.setPen(Outline(1.0));
    painter.setBrush(kAccent);
    painter.drawEllipse(centre, 8, 8);
    QPainterPath star;
    // Ten points, 36 degrees apart, alternate between the outer and inner radius and make five
    // tips. The first is at -90 degrees, so the star stands upright.
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 5.4 : 2.3;
        const QPointF point = centre + Direction(-90 + i * 36) * radius;
        i == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(star);
    // Lugs around the rim.
    painter.setBrush(kChrome);
    painter.setPen(Outline(0.8));
    for (int i = 0; i < 8; ++i) {
        // Radius 18 is midway across the visible rim, and the 22.5 degree offset keeps the top and
        // bottom free of lugs.
        painter.drawEllipse(centre + Direction(i * 45 + 22.5) * 18, 1.3, 1.3);
    }
}

void PaintSnare(QPainter& painter, const Pose& pose) {
    const double press = pose.snareHit ? 0.8 : 0.0;  // the head gives under the stick
    const QRectF top(14, 61.5, 28, 8);
    QLinearGradient shell(top.left(), 0, top.right(), 0);
    shell.setColorAt(0.0, kAccent.darker(150));
    shell.setColorAt(0.35, kAccent.lighter(160));
    shell.setColorAt(1.0, kAccent.darker(130));
    QPainterPath body;
    body.moveTo(top.left(), top.center().y());
    body.lineTo(top.left(), top.center().y() + 8);
    // The arc starts at the left end of its oval, at y 73.5, exactly where the side line stopped,
    // and sweeps through the bottom to the right. Changing one of the two offsets of 8 alone would
    // put a step in the side.
    body.arcTo(QRectF(top.left(), top.top() + 8, top.width(), top.height()), 180, 180);
    body.lineTo(top.right(), top.center().y());
    body.closeSubpath();
    painter.setPen(Outline(1.3));
    painter.setBrush(shell);
    painter.drawPath(body);
    painter.setPen(QPen(kChrome, 1.3));
    // The outer gaps are 6 and the middle one is 8, which makes the shell look round.
    for (double x : {18.0, 24.0, 32.0, 38.0}) {
        painter.drawLine(QPointF(x, top.center().y() + 2), QPointF(x, top.center().y() + 9));
    }
    painter.setPen(Outline(1.3));
    painter.setBrush(pose.snareHit ? kDrumHead.darker(106) : kDrumHead);
    // Moving top and bottom by the same amount shifts the head down without changing its size.
    painter.drawEllipse(top.adjusted(0, press, 0, press));
}

// Only the shoulder follows the bob. The hand stays on its stroke, so the stick still meets a drum
// that does not sink.
void PaintArm(QPainter& painter, const Stroke& stroke, double lift, double bob) {
    const QPointF shoulder = stroke.shoulder + QPointF(0, bob * 0.5);
    const QPointF hand = Lerp(stroke.handDown, stroke.handUp, lift);
    const QPointF elbow = Elbow(shoulder, hand, stroke.bend);
    const QPointF stickDirection = Direction(Lerp(stroke.stickDown, stroke.stickUp, lift));
    const QPointF butt = hand - stickDirection * 3.5;
    const QPointF tip = StickTip(stroke, lift);
    // The stick, then the arm over its butt, then the fist.
    painter.setPen(QPen(kOutline, 3.4, Qt::SolidLine, Qt::RoundCap));
    // Each part is drawn twice, a wide dark line and then a narrower coloured one. The difference
    // is the outline: 3.4 against 1.8 leaves 0.8 on each side of the stick.
    painter.drawLine(butt, tip);
    painter.setPen(QPen(kWood, 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(butt, tip);
    painter.setPen(QPen(kOutline, 6.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QList<QPointF>{shoulder, elbow, hand});
    painter.setPen(QPen(kSkin, 4.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QList<QPointF>{Lerp(shoulder, elbow, 0.55), elbow, hand});
    painter.setPen(QPen(kShirt, 4.6, Qt::SolidLine, Qt::RoundCap));  // the short sleeve
    painter.drawLine(shoulder, Lerp(shoulder, elbow, 0.55));
    painter.setPen(Outline(1.0));
    painter.setBrush(kSkin);
    painter.drawEllipse(hand, 2.8, 2.8);
}

// Short bright lines bursting out of the point a stick strikes.
void PaintImpact(QPainter& painter, QPointF point, double from, double to) {
    painter.setPen(QPen(kSpark, 1.5, Qt::SolidLine, Qt::RoundCap));
    // The step is a third of the range, so 195 to 345 gives lines at 195, 245, 295 and 345
    // degrees, a fan pointing up. The end must be greater than the start, because a step of zero
    // would never finish the loop.
    for (double angle = from; angle <= to; angle += (to - from) / 3) {
        const QPointF direction = Direction(angle);
        painter.drawLine(point + direction * 4, point + direction * 8.5);
    }
}

// Curved strokes trailing a stick that is coming down fast.
void PaintSwoosh(QPainter& painter, const Stroke& stroke, double lift) {
    const QPointF hand = Lerp(stroke.handDown, stroke.handUp, lift);
    const double angle = Lerp(stroke.stickDown, stroke.stickUp, lift);
    // The streaks must lie on the side the stick is coming from. Raising the snare stick increases
    // its angle and raising the cymbal stick decreases it, hence the sign.
    const double towardsUp = stroke.stickUp > stroke.stickDown ? 1 : -1;
    painter.setPen(QPen(QColor(120, 130, 170, 150), 1.0, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 2; ++i) {
        const double radius = kStickLength - 1 - i * 4;
        QPainterPath arc;
        arc.moveTo(hand + Direction(angle + towardsUp * 12) * radius);
        arc.quadTo(hand + Direction(angle + towardsUp * 22) * (radius + 1),
                   hand + Direction(angle + towardsUp * 34) * radius);
        painter.drawPath(arc);
    }
}

void PaintEffects(QPainter& painter, const Pose& pose, const Pose& next) {
    if (pose.snareHit) PaintImpact(painter, StickTip(kSnareStroke, 0), 195, 345);
    if (pose.cymbalHit) {
        PaintImpact(painter, StickTip(kCymbalStroke, 0), 200, 320);
        PaintImpact(painter, kCymbalCentre + QPointF(13, 0), -40, 40);  // the far edge rings
    }
    // Streaks belong to the frame before a hit and use that frame's own lift, so they follow the
    // stick as drawn. Frame 2 shows them for the snare hit on frame 3.
    if (next.snareHit) PaintSwoosh(painter, kSnareStroke, pose.snareLift);
    if (next.cymbalHit) PaintSwoosh(painter, kCymbalStroke, pose.cymbalLift);
}

QImage PaintFrame(const Pose& pose, const Pose& next) {
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be filled before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintFloor(painter);
    PaintTripod(painter, kCymbalCentre.x(), kCymbalCentre.y());
    PaintTripod(painter, 28, 74);
    PaintCymbal(painter, pose);
    PaintTorso(painter, pose);
    PaintHead(painter, pose);
    // Painted after the torso to hide its lower edge. The snare, the arms and the effects follow
    // because they lie in front of the drums.
    PaintBassDrum(painter);
    PaintSnare(painter, pose);
    PaintArm(painter, kCymbalStroke, pose.cymbalLift, pose.bob);
    PaintArm(painter, kSnareStroke, pose.snareLift, pose.bob);
    PaintEffects(painter, pose, next);
    return image;
}

}  // namespace

QList<QImage> DrummerFrames() {
    QList<QImage> frames;
    for (std::size_t i = 0; i < kPoses.size(); ++i) {
        // The remainder makes the last frame look ahead to frame 0, so the loop has no special
        // case at its end.
        frames += PaintFrame(kPoses[i], kPoses[(i + 1) % kPoses.size()]);
    }
    return frames;
}

}  // namespace pictures
