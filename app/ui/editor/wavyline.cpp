#include "ui/editor/wavyline.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quorvel {

WavyLine::WavyLine(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void WavyLine::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
    emit colorChanged();
}

void WavyLine::paint(QPainter* painter)
{
    // Half waves of twice the height's width, between the top and the bottom edge.
    const qreal h = height() - 1;
    const qreal step = std::max<qreal>(2, h);
    QPainterPath path(QPointF(0, h + 0.5));
    bool up = true;
    for (qreal x = step; x < width() + step; x += step, up = !up)
        path.lineTo(x, up ? 0.5 : h + 0.5);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color_, 1.2));
    painter->drawPath(path);
}

} // namespace quorvel
