/*
 * Paints the parts of the player's skin with QPainter: a brushed body, a title strip, bevels,
 * rounded plates and buttons, vector glyphs for the transport and window controls, an LCD recess,
 * a slider groove, lamps, a knob, a small folder icon and text in a 3 x 5 pixel font. Colours come
 * either from the caller or from one palette shared by every routine. Routines that change the
 * pen, brush, render hints or transform save the painter's state first and restore it at the end,
 * so callers get their painter back unchanged. drawGlyphButton layers drawGlyph over drawButton,
 * and drawButton and drawKnob lay their faces down with drawPlate.
 */
#include "SkinPainter.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace Skin {

// A function-local static, built on the first call; every caller gets the same object for the
// whole run.
const Palette &palette()
{
    static const Palette p;
    return p;
}

// Vertical gradient first, then the brushing, then a light top and left edge and a dark right and
// bottom edge. The half-pixel offsets put each 1 px line on pixel centres, so it covers one row or
// column instead of blurring across two.
void drawBody(QPainter &p, const QRectF &r)
{
    const Palette &c = palette();
    p.save();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, c.bodyTop);
    g.setColorAt(1, c.bodyBottom);
    p.fillRect(r, g);
    // A faint horizontal brushing keeps large areas from looking flat.
    p.setPen(QColor(255, 255, 255, 7));
    // A line every 2 px from one pixel below the top. For a rect from y 0 to 10 they fall at 1.5,
    // 3.5, 5.5, 7.5 and 9.5.
    for (qreal y = r.top() + 1; y < r.bottom(); y += 2)
        p.drawLine(QPointF(r.left(), y + 0.5), QPointF(r.right(), y + 0.5));
    p.setPen(c.bodyEdgeLight);
    p.drawLine(QPointF(r.left() + 0.5, r.top() + 0.5), QPointF(r.right() - 0.5, r.top() + 0.5));
    p.drawLine(QPointF(r.left() + 0.5, r.top() + 0.5), QPointF(r.left() + 0.5, r.bottom() - 0.5));
    p.setPen(c.bodyEdgeDark);
    p.drawLine(QPointF(r.right() - 0.5, r.top() + 0.5), QPointF(r.right() - 0.5, r.bottom() - 0.5));
    p.drawLine(QPointF(r.left() + 0.5, r.bottom() - 0.5), QPointF(r.right() - 0.5, r.bottom() - 0.5));
    p.restore();
}

// Light line along the top, dark line along the bottom, then the title. The font's pixel size is
// the strip height less 5, but never under 7: a 15 px strip gives 10 px, a 10 px strip gives 7.
// The text is drawn twice, a dark copy shifted by (1,1) as its shadow and then the titleText
// colour over it, inset 5 px from the left.
void drawTitleStrip(QPainter &p, const QRectF &r, const QString &title)
{
    const Palette &c = palette();
    p.save();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, c.titleTop);
    g.setColorAt(1, c.titleBottom);
    p.fillRect(r, g);
    p.setPen(QColor(255, 255, 255, 60));
    p.drawLine(QPointF(r.left(), r.top() + 0.5), QPointF(r.right(), r.top() + 0.5));
    p.setPen(QColor(0, 0, 0, 150));
    p.drawLine(QPointF(r.left(), r.bottom() - 0.5), QPointF(r.right(), r.bottom() - 0.5));
    if (!title.isEmpty()) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(std::max(7, int(r.height()) - 5));
        f.setBold(true);
        p.setFont(f);
        const QRectF tr = r.adjusted(5, 0, 0, -1);
        p.setPen(QColor(0, 0, 0, 140));
        p.drawText(tr.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, title);
        p.setPen(c.titleText);
        p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter, title);
    }
    p.restore();
}

// Antialiasing is off so integer lines land on whole pixels. QRect corners are inclusive, so the
// lines lie inside r. The bottom-left and top-right pixels are drawn twice, and the bottomRight
// colour wins there because it comes second.
void drawBevel(QPainter &p, const QRect &r, const QColor &topLeft, const QColor &bottomRight)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.restore();
}

// Shrinking the rect by half a pixel keeps the antialiased 1 px outline inside r. The face stops
// run from top (0) to bottom (1).
void drawPlate(QPainter &p, const QRectF &r, qreal radius, const QGradientStops &face, const QColor &edge)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF outer = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(outer.topLeft(), outer.bottomLeft());
    g.setStops(face);
    p.setPen(QPen(edge, 1));
    p.setBrush(g);
    p.drawRoundedRect(outer, radius, radius);
    p.restore();
}

// The radius is clamped to half the shorter side of the shrunk rect so the corners cannot overlap.
// A 20 x 10 rect gives a 19 x 9 outer rect and a radius of at most 4.5. A pressed face is darker,
// with its gradient reversed.
void drawButton(QPainter &p, const QRectF &r, ButtonState state, qreal radius)
{
    const Palette &c = palette();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF outer = r.adjusted(0.5, 0.5, -0.5, -0.5);
    radius = std::min(radius, std::min(outer.width(), outer.height()) / 2);

    // Face and outline.
    if (state == ButtonState::Pressed)
        drawPlate(p, r, radius, {{0, c.faceBottom.darker(130)}, {1, c.faceTop.darker(115)}}, c.faceEdgeDark);
    else
        drawPlate(p, r, radius, {{0, c.faceTop}, {0.5, c.faceTop.darker(118)}, {1, c.faceBottom}}, c.faceEdgeDark);

    // Bevel: light top-left, dark bottom-right (inverted when pressed).
    const QRectF inner = outer.adjusted(1, 1, -1, -1);
    // The bevel is skipped on tiny buttons: a 3 x 3 rect leaves a 0 x 0 inner rect. The diagonal
    // gradient is transparent between 0.45 and 0.55, so the outline fades out midway between the
    // lit corner and the dark one.
    if (inner.width() > 1 && inner.height() > 1) {
        const qreal ir = std::max<qreal>(0, radius - 1);
        QPainterPath path;
        path.addRoundedRect(inner, ir, ir);
        QLinearGradient bevel(inner.topLeft(), inner.bottomRight());
        QColor hi = c.faceEdgeLight, lo = c.faceEdgeDark;
        // Pressed swaps the colours so the light falls bottom-right, and the highlight is fainter
        // (alpha 120 instead of 200).
        if (state == ButtonState::Pressed)
            std::swap(hi, lo);
        hi.setAlpha(state == ButtonState::Pressed ? 120 : 200);
        lo.setAlpha(140);
        bevel.setColorAt(0, hi);
        bevel.setColorAt(0.45, QColor(0, 0, 0, 0));
        bevel.setColorAt(0.55, QColor(0, 0, 0, 0));
        bevel.setColorAt(1, lo);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QBrush(bevel), 1));
        p.drawPath(path);
    }
    // A lit button gets a faint outline in the lit colour just inside its edge, drawn over the
    // bevel.
    if (state == ButtonState::Lit) {
        QColor glow = c.lit;
        glow.setAlpha(70);
        p.setPen(QPen(glow, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(outer.adjusted(1, 1, -1, -1), radius, radius);
    }
    p.restore();
}

namespace {
// Both helpers fill the box x, y, w, h, with the point at mid-height on the right side or on the
// left side.
QPainterPath triangleRight(qreal x, qreal y, qreal w, qreal h)
{
    QPainterPath t;
    t.moveTo(x, y);
    t.lineTo(x + w, y + h / 2);
    t.lineTo(x, y + h);
    t.closeSubpath();
    return t;
}
QPainterPath triangleLeft(qreal x, qreal y, qreal w, qreal h)
{
    QPainterPath t;
    t.moveTo(x + w, y);
    t.lineTo(x, y + h / 2);
    t.lineTo(x + w, y + h);
    t.closeSubpath();
    return t;
}

// Every coordinate is a fraction of the box width s, so the box must be square, as drawGlyph makes
// it. The out-parameter stays 0 for glyphs that are filled. A value above 0 means the path is
// drawn as a line that wide, never thinner than 1.2 px: at s = 10, Shuffle gets 1.2 (1.1 is
// raised) and Close gets 2.
QPainterPath glyphPath(const QRectF &box, Glyph glyph, qreal *strokeWidth)
{
    const qreal s = box.width();
    const qreal x = box.left(), y = box.top();
    QPainterPath path;
    *strokeWidth = 0;
    switch (glyph) {
    case Glyph::Play:
        path = triangleRight(x + s * 0.18, y + s * 0.08, s * 0.72, s * 0.84);
        break;
    case Glyph::Pause:
        path.addRect(QRectF(x + s * 0.16, y + s * 0.1, s * 0.26, s * 0.8));
        path.addRect(QRectF(x + s * 0.58, y + s * 0.1, s * 0.26, s * 0.8));
        break;
    case Glyph::Stop:
        path.addRect(QRectF(x + s * 0.12, y + s * 0.12, s * 0.76, s * 0.76));
        break;
    case Glyph::Previous:
        path.addRect(QRectF(x + s * 0.06, y + s * 0.12, s * 0.16, s * 0.76));
        path.addPath(triangleLeft(x + s * 0.22, y + s * 0.12, s * 0.36, s * 0.76));
        path.addPath(triangleLeft(x + s * 0.56, y + s * 0.12, s * 0.38, s * 0.76));
        break;
    case Glyph::Next:
        path.addPath(triangleRight(x + s * 0.06, y + s * 0.12, s * 0.38, s * 0.76));
        path.addPath(triangleRight(x + s * 0.42, y + s * 0.12, s * 0.36, s * 0.76));
        path.addRect(QRectF(x + s * 0.78, y + s * 0.12, s * 0.16, s * 0.76));
        break;
    case Glyph::Eject: {
        QPainterPath t;
        t.moveTo(x + s * 0.5, y + s * 0.08);
        t.lineTo(x + s * 0.92, y + s * 0.58);
        t.lineTo(x + s * 0.08, y + s * 0.58);
        t.closeSubpath();
        path.addPath(t);
        path.addRect(QRectF(x + s * 0.08, y + s * 0.7, s * 0.84, s * 0.18));
        break;
    }
    // Two curves that cross and end at 0.8 of the width. Their arrow heads come from arrowHeads so
    // they can be filled while the curves are stroked.
    case Glyph::Shuffle: {
        *strokeWidth = std::max<qreal>(1.2, s * 0.11);
        path.moveTo(x + s * 0.05, y + s * 0.28);
        path.cubicTo(x + s * 0.45, y + s * 0.28, x + s * 0.45, y + s * 0.72, x + s * 0.8, y + s * 0.72);
        path.moveTo(x + s * 0.05, y + s * 0.72);
        path.cubicTo(x + s * 0.45, y + s * 0.72, x + s * 0.45, y + s * 0.28, x + s * 0.8, y + s * 0.28);
        break;
    }
    // An open loop: leftward along the top from 0.72, around the left end, right along the bottom
    // and up the right side to 0.46. Its head is added by arrowHeads at the top.
    case Glyph::Repeat: {
        *strokeWidth = std::max<qreal>(1.2, s * 0.11);
        path.moveTo(x + s * 0.72, y + s * 0.3);
        path.lineTo(x + s * 0.2, y + s * 0.3);
        path.quadTo(x + s * 0.06, y + s * 0.3, x + s * 0.06, y + s * 0.5);
        path.quadTo(x + s * 0.06, y + s * 0.72, x + s * 0.25, y + s * 0.72);
        path.lineTo(x + s * 0.8, y + s * 0.72);
        path.quadTo(x + s * 0.94, y + s * 0.72, x + s * 0.94, y + s * 0.52);
        path.lineTo(x + s * 0.94, y + s * 0.46);
        break;
    }
    // The bars are at least 1 px thick (2.6 at s = 10). Winding fill keeps the square where they
    // cross filled; the default odd-even rule would leave it hollow.
    case Glyph::Plus: {
        const qreal t = std::max<qreal>(1, s * 0.26);
        path.addRect(QRectF(x, y + (s - t) / 2, s, t));
        path.addRect(QRectF(x + (s - t) / 2, y, t, s));
        path.setFillRule(Qt::WindingFill);
        break;
    }
    case Glyph::Minus: {
        const qreal t = std::max<qreal>(1, s * 0.26);
        path.addRect(QRectF(x, y + (s - t) / 2, s, t));
        break;
    }
    case Glyph::Close:
        *strokeWidth = std::max<qreal>(1.2, s * 0.2);
        path.moveTo(x + s * 0.15, y + s * 0.15);
        path.lineTo(x + s * 0.85, y + s * 0.85);
        path.moveTo(x + s * 0.85, y + s * 0.15);
        path.lineTo(x + s * 0.15, y + s * 0.85);
        break;
    case Glyph::Minimise:
        path.addRect(QRectF(x + s * 0.12, y + s * 0.66, s * 0.76, std::max<qreal>(1.5, s * 0.22)));
        break;
    case Glyph::Compact:
        path.addRect(QRectF(x + s * 0.08, y + s * 0.1, s * 0.84, std::max<qreal>(1.5, s * 0.24)));
        path.addRect(QRectF(x + s * 0.08, y + s * 0.5, s * 0.84, std::max<qreal>(1, s * 0.12)));
        break;
    // Three bars, their tops at 0.14, 0.44 and 0.74 of the box.
    case Glyph::Playlist:
        for (int i = 0; i < 3; ++i)
            path.addRect(QRectF(x + s * 0.1, y + s * (0.14 + 0.3 * i), s * 0.8, std::max<qreal>(1, s * 0.14)));
        break;
    case Glyph::Video:
        path.addRect(QRectF(x + s * 0.05, y + s * 0.2, s * 0.62, s * 0.6));
        path.addPath(triangleLeft(x + s * 0.62, y + s * 0.2, s * 0.33, s * 0.6));
        break;
    case Glyph::Folder:
        path.moveTo(x + s * 0.05, y + s * 0.2);
        path.lineTo(x + s * 0.4, y + s * 0.2);
        path.lineTo(x + s * 0.5, y + s * 0.32);
        path.lineTo(x + s * 0.95, y + s * 0.32);
        path.lineTo(x + s * 0.95, y + s * 0.85);
        path.lineTo(x + s * 0.05, y + s * 0.85);
        path.closeSubpath();
        break;
    case Glyph::File:
        path.moveTo(x + s * 0.2, y + s * 0.05);
        path.lineTo(x + s * 0.6, y + s * 0.05);
        path.lineTo(x + s * 0.82, y + s * 0.28);
        path.lineTo(x + s * 0.82, y + s * 0.95);
        path.lineTo(x + s * 0.2, y + s * 0.95);
        path.closeSubpath();
        break;
    }
    return path;
}

// Filled heads for the stroked glyphs, placed on their line ends. Shuffle's heads are centred at
// rows 0.28 and 0.72, and Repeat's at 0.3. Other glyphs get an empty path, which paints nothing.
QPainterPath arrowHeads(const QRectF &box, Glyph glyph)
{
    const qreal s = box.width();
    const qreal x = box.left(), y = box.top();
    QPainterPath heads;
    if (glyph == Glyph::Shuffle) {
        heads.addPath(triangleRight(x + s * 0.72, y + s * 0.1, s * 0.28, s * 0.36));
        heads.addPath(triangleRight(x + s * 0.72, y + s * 0.54, s * 0.28, s * 0.36));
    } else if (glyph == Glyph::Repeat) {
        heads.addPath(triangleRight(x + s * 0.62, y + s * 0.1, s * 0.28, s * 0.4));
    }
    return heads;
}
} // namespace

// The glyph box is the largest square centred in r: a 20 x 12 rect gives a 12 x 12 box starting 4
// px in. The glyph is painted twice, a shadow at alpha 170 offset by (0.6, 0.8) and then the
// colour over it.
void drawGlyph(QPainter &p, const QRectF &r, Glyph glyph, const QColor &color)
{
    const qreal side = std::min(r.width(), r.height());
    const QRectF box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    qreal stroke = 0;
    const QPainterPath path = glyphPath(box, glyph, &stroke);
    const QPainterPath heads = arrowHeads(box, glyph);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    auto paint = [&](const QColor &col, QPointF offset) {
        p.save();
        p.translate(offset);
        // Three styles: stroked lines with flat caps and round joins plus filled heads; Folder and
        // File as a 1 px outline over a fill at alpha 90; everything else filled with no pen.
        if (stroke > 0) {
            p.setPen(QPen(col, stroke, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
            p.setPen(Qt::NoPen);
            p.setBrush(col);
            p.drawPath(heads);
        } else if (glyph == Glyph::Folder || glyph == Glyph::File) {
            p.setPen(QPen(col, 1));
            QColor fill = col;
            fill.setAlpha(90);
            p.setBrush(fill);
            p.drawPath(path);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(col);
            p.drawPath(path);
        }
        p.restore();
    };
    QColor shadow = palette().glyphShadow;
    shadow.setAlpha(170);
    paint(shadow, QPointF(0.6, 0.8));
    paint(color, QPointF(0, 0));
    p.restore();
}

// The padding is a quarter of the shorter side, at least 2. A 24 x 16 button gets 4 px, leaving a
// 16 x 8 area and so an 8 x 8 glyph. A pressed glyph moves half a pixel down and right with the
// face, and a lit one takes the palette's lit colour.
void drawGlyphButton(QPainter &p, const QRectF &r, Glyph glyph, ButtonState state, qreal radius)
{
    drawButton(p, r, state, radius);
    const qreal pad = std::max<qreal>(2, std::min(r.width(), r.height()) * 0.25);
    QRectF g = r.adjusted(pad, pad, -pad, -pad);
    if (state == ButtonState::Pressed)
        g.translate(0.5, 0.5);
    drawGlyph(p, g, glyph, state == ButtonState::Lit ? palette().lit : palette().glyph);
}

// The outline runs from dark at the top to light at the bottom. The face is darkened at the top,
// plain from 0.25 and lightened at the bottom.
void drawLcdPanel(QPainter &p, const QRectF &r, qreal radius)
{
    const Palette &c = palette();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF outer = r.adjusted(0.5, 0.5, -0.5, -0.5);
    // The recess: a dark rim above, a light one below, as if cut into the body.
    QLinearGradient rim(outer.topLeft(), outer.bottomLeft());
    rim.setColorAt(0, QColor(0, 0, 0, 200));
    rim.setColorAt(1, QColor(255, 255, 255, 70));
    p.setPen(QPen(QBrush(rim), 1));
    QLinearGradient face(outer.topLeft(), outer.bottomLeft());
    face.setColorAt(0, c.lcdBack.darker(140));
    face.setColorAt(0.25, c.lcdBack);
    face.setColorAt(1, c.lcdBack.lighter(130));
    p.setBrush(face);
    p.drawRoundedRect(outer, radius, radius);
    p.restore();
}

// A radius of half the height gives round ends. The light outline shifted 1 px down is drawn
// first, so the dark outline and fill cover it except along the lower edge.
void drawGroove(QPainter &p, const QRectF &r)
{
    const Palette &c = palette();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF g = r.adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal rad = g.height() / 2;
    p.setPen(QPen(QColor(255, 255, 255, 50), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(g.translated(0, 1), rad, rad);
    p.setPen(QPen(QColor(0, 0, 0, 220), 1));
    p.setBrush(c.groove);
    p.drawRoundedRect(g, rad, rad);
    p.restore();
}

// A lit lamp is a radial gradient over 0.7 of its larger side, bright in the centre and darker at
// the rim. An unlit lamp is a flat lampOff fill. The corners keep a radius of 1.5 either way.
void drawLamp(QPainter &p, const QRectF &r, bool lit, const QColor &on)
{
    const Palette &c = palette();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF outer = r.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(0, 0, 0, 220), 1));
    if (lit) {
        QRadialGradient g(outer.center(), std::max(outer.width(), outer.height()) * 0.7);
        g.setColorAt(0, on.lighter(150));
        g.setColorAt(0.6, on);
        g.setColorAt(1, on.darker(160));
        p.setBrush(g);
    } else {
        p.setBrush(c.lampOff);
    }
    p.drawRoundedRect(outer, 1.5, 1.5);
    p.restore();
}

// The radius is at most 2 and at most half the height. Grip lines are drawn only when the knob is
// at least 9 px wide: three lines at the centre and 2.5 px either side, kept 1.5 px from the top
// and bottom.
void drawKnob(QPainter &p, const QRectF &r)
{
    const Palette &c = palette();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF outer = r.adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal rad = std::min<qreal>(2, outer.height() / 2);
    drawPlate(p, r, rad,
              {{0, QColor(0xf4, 0xf7, 0xfb)}, {0.5, QColor(0xb8, 0xc2, 0xd0)}, {1, QColor(0x6a, 0x74, 0x84)}},
              c.faceEdgeDark);
    if (outer.width() >= 9) {
        // Grip lines in the middle.
        p.setPen(QPen(QColor(0x4a, 0x54, 0x62), 1));
        const qreal cx = outer.center().x();
        for (int i = -1; i <= 1; ++i)
            p.drawLine(QPointF(cx + i * 2.5, outer.top() + 1.5), QPointF(cx + i * 2.5, outer.bottom() - 1.5));
    }
    p.restore();
}

// The coordinates are fixed, within a 16 x 16 area at the painter's origin, so the caller
// translates or scales the painter to place the icon. Open draws a back and a slanted front;
// closed draws one shape with a light band under its tab.
void drawFolderIcon(QPainter &p, bool open)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(150, 110, 20), 0.8));
    if (open) {
        p.setBrush(QColor(220, 175, 60));
        QPainterPath back;
        back.moveTo(1.5, 3.5);
        back.lineTo(6, 3.5);
        back.lineTo(7.5, 5);
        back.lineTo(13, 5);
        back.lineTo(13, 7);
        back.lineTo(1.5, 13.5);
        back.closeSubpath();
        p.drawPath(back);
        p.setBrush(QColor(250, 215, 110));
        QPainterPath front;
        front.moveTo(4, 7);
        front.lineTo(15.5, 7);
        front.lineTo(13, 13.5);
        front.lineTo(1.5, 13.5);
        front.closeSubpath();
        p.drawPath(front);
    } else {
        p.setBrush(QColor(240, 200, 80));
        QPainterPath path;
        path.moveTo(1.5, 3.5);
        path.lineTo(6, 3.5);
        path.lineTo(7.5, 5);
        path.lineTo(14.5, 5);
        path.lineTo(14.5, 13.5);
        path.lineTo(1.5, 13.5);
        path.closeSubpath();
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 230, 140));
        p.drawRect(QRectF(2.2, 6.2, 11.6, 1.2));
    }
    p.restore();
}

// ---- 3 x 5 pixel font ------------------------------------------------------
namespace {
// Filled on the first call and kept for the run. Each entry is 15 characters in row-major order,
// so row r, column c is at r * 3 + c.
const QHash<QChar, const char *> &pixelFont()
{
    // Each glyph: 5 rows of 3 columns, '#' set.
    static QHash<QChar, const char *> real;
    if (real.isEmpty()) {
        struct G { char16_t ch; const char *rows; };
        static const G glyphs[] = {
            {u'A', ".#." "#.#" "###" "#.#" "#.#"}, {u'B', "##." "#.#" "##." "#.#" "##."},
            {u'C', ".##" "#.." "#.." "#.." ".##"}, {u'D', "##." "#.#" "#.#" "#.#" "##."},
            {u'E', "###" "#.." "##." "#.." "###"}, {u'F', "###" "#.." "##." "#.." "#.."},
            {u'G', ".##" "#.." "#.#" "#.#" ".##"}, {u'H', "#.#" "#.#" "###" "#.#" "#.#"},
            {u'I', "###" ".#." ".#." ".#." "###"}, {u'J', "..#" "..#" "..#" "#.#" ".#."},
            {u'K', "#.#" "#.#" "##." "#.#" "#.#"}, {u'L', "#.." "#.." "#.." "#.." "###"},
            {u'M', "#.#" "###" "###" "#.#" "#.#"}, {u'N', "##." "#.#" "#.#" "#.#" "#.#"},
            {u'O', ".#." "#.#" "#.#" "#.#" ".#."}, {u'P', "##." "#.#" "##." "#.." "#.."},
            {u'Q', ".#." "#.#" "#.#" "##." ".##"}, {u'R', "##." "#.#" "##." "#.#" "#.#"},
            {u'S', ".##" "#.." ".#." "..#" "##."}, {u'T', "###" ".#." ".#." ".#." ".#."},
            {u'U', "#.#" "#.#" "#.#" "#.#" "###"}, {u'V', "#.#" "#.#" "#.#" "#.#" ".#."},
            {u'W', "#.#" "#.#" "###" "###" "#.#"}, {u'X', "#.#" "#.#" ".#." "#.#" "#.#"},
            {u'Y', "#.#" "#.#" ".#." ".#." ".#."}, {u'Z', "###" "..#" ".#." "#.." "###"},
            {u'0', "###" "#.#" "#.#" "#.#" "###"}, {u'1', ".#." "##." ".#." ".#." "###"},
            {u'2', "##." "..#" ".#." "#.." "###"}, {u'3', "##." "..#" ".#." "..#" "##."},
            {u'4', "#.#" "#.#" "###" "..#" "..#"}, {u'5', "###" "#.." "##." "..#" "##."},
            {u'6', ".##" "#.." "###" "#.#" "###"}, {u'7', "###" "..#" ".#." ".#." ".#."},
            {u'8', "###" "#.#" "###" "#.#" "###"}, {u'9', "###" "#.#" "###" "..#" "##."},
            {u'+', "..." ".#." "###" ".#." "..."}, {u'-', "..." "..." "###" "..." "..."},
            {u':', "..." ".#." "..." ".#." "..."}, {u'.', "..." "..." "..." "..." ".#."},
            {u'/', "..#" "..#" ".#." "#.." "#.."}, {u' ', "..." "..." "..." "..." "..."},
        };
        for (const G &g : glyphs)
            real.insert(QChar(g.ch), g.rows);
    }
    return real;
}
} // namespace

// Each character is 3 columns plus a 1-column gap, with no gap after the last: "12:30" at scale 2
// is (5 * 4 - 1) * 2 = 38. Empty text gives 0 instead of -scale.
int pixelTextWidth(QStringView text, int scale)
{
    if (text.isEmpty())
        return 0;
    return (int(text.size()) * 4 - 1) * scale;
}

// The origin is rounded to whole pixels and antialiasing is off, so each set cell becomes a crisp
// scale x scale square.
void drawPixelText(QPainter &p, QPointF topLeft, QStringView text, const QColor &color, int scale)
{
    const auto &font = pixelFont();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    qreal x = qRound(topLeft.x());
    const qreal y = qRound(topLeft.y());
    for (QChar ch : text) {
        // Lower-case letters use the capital shapes. A character missing from the font paints
        // nothing but still advances 4 * scale.
        const char *rows = font.value(ch.toUpper(), nullptr);
        if (rows) {
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (rows[row * 3 + col] == '#')
                        p.drawRect(QRectF(x + col * scale, y + row * scale, scale, scale));
        }
        x += 4 * scale;
    }
    p.restore();
}

// floor(v + 0.5) rounds the top-left corner to the nearest pixel: text 23 px wide centred at x 20
// starts at floor(20 - 11.5 + 0.5) = 9.
void drawPixelTextCentred(QPainter &p, const QRectF &r, QStringView text, const QColor &color, int scale)
{
    const qreal w = pixelTextWidth(text, scale);
    const qreal h = 5 * scale;
    drawPixelText(p, QPointF(std::floor(r.center().x() - w / 2 + 0.5), std::floor(r.center().y() - h / 2 + 0.5)),
                  text, color, scale);
}

// w and h are logical sizes: the device size is w * dpr and h * dpr rounded, at least 1 each, so
// 10 x 4 at 1.5 gives 15 x 6. Setting the ratio lets callers paint in logical coordinates, and the
// transparent fill gives the new pixmap defined contents.
QPixmap makePixmap(int w, int h, qreal dpr)
{
    QPixmap pm(QSize(std::max(1, qRound(w * dpr)), std::max(1, qRound(h * dpr))));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    return pm;
}

} // namespace Skin
