/*
 * Draws and drives a custom horizontal slider on top of QAbstractSlider, reusing its value, range
 * and press and release signals. handleRect maps a value to a place on screen and valueAt inverts
 * that mapping, so painting, hit tests and mouse positions agree. Mouse and key input both go
 * through setSliderDown, so each change is framed by the pressed and released callbacks.
 */
#include "PositionSliderWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "DialogUnits.h"

namespace sonvera {

PositionSliderWidget::PositionSliderWidget(QWidget *parent) : QAbstractSlider(parent) {
    setOrientation(Qt::Horizontal);
    setRange(0, 100);
    setPageStep(10);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The callbacks are looked up when the signal fires, so handlers set after construction still
    // take effect.
    connect(this, &QAbstractSlider::sliderPressed, this, [this] {
        if (pressed_) pressed_();
    });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        if (released_) released_();
    });
}

QSize PositionSliderWidget::sizeHint() const { return dialogUnitsToPixels(font(), 321, 8); }

QSize PositionSliderWidget::minimumSizeHint() const { return sizeHint(); }

// The handle is two pixels less than the height, kept between 6 and 18: a 12-pixel-high widget
// gets a 10-pixel handle.
qreal PositionSliderWidget::handleDiameter() const { return qBound<qreal>(6, height() - 2, 18); }

QRectF PositionSliderWidget::handleRect() const {
    const qreal diameter = handleDiameter();
    // The handle's left edge travels over the width minus the diameter, kept at least 1 for very
    // narrow widgets. For example, width 200 and diameter 10 give a span of 190, so value 50 of
    // 0..100 puts the edge at 95.
    const int span = qMax(1, qRound(width() - diameter));
    const int offset = QStyle::sliderPositionFromValue(minimum(), maximum(), sliderPosition(), span);
    return {static_cast<qreal>(offset), (height() - diameter) / 2, diameter, diameter};
}

int PositionSliderWidget::valueAt(qreal x) const {
    const qreal diameter = handleDiameter();
    const int span = qMax(1, qRound(width() - diameter));
    // x is taken as the handle's centre, hence the half-diameter shift. Clicks beyond either end
    // clamp to the minimum or the maximum.
    const int position = qBound(0, qRound(x - diameter / 2), span);
    return QStyle::sliderValueFromPosition(minimum(), maximum(), position, span);
}

void PositionSliderWidget::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QPalette &colours = palette();

    const QRectF handle = handleRect();
    const qreal grooveHeight = qMax<qreal>(3, height() / 4.0);
    const QRectF groove(handleDiameter() / 2, (height() - grooveHeight) / 2, width() - handleDiameter(), grooveHeight);
    painter.setPen(QPen(colours.color(group, QPalette::Dark), 1));
    painter.setBrush(colours.color(group, QPalette::Base));
    painter.drawRoundedRect(groove, grooveHeight / 2, grooveHeight / 2);

    QRectF played = groove;
    played.setRight(handle.center().x());
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.color(group, isEnabled() ? QPalette::Highlight : QPalette::Mid));
    painter.drawRoundedRect(played, grooveHeight / 2, grooveHeight / 2);

    const QColor rim = hasFocus() ? colours.color(group, QPalette::Highlight) : colours.color(group, QPalette::Dark);
    painter.setPen(QPen(rim, hasFocus() ? 1.5 : 1));
    painter.setBrush(colours.color(group, isSliderDown() ? QPalette::Midlight : QPalette::Button));
    painter.drawEllipse(handle.adjusted(0.5, 0.5, -0.5, -0.5));
}

void PositionSliderWidget::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || isSliderDown()) {
        event->ignore();
        return;
    }
    const QRectF handle = handleRect();
    const qreal x = event->position().x();
    // A grab off the handle's centre keeps that offset, so the handle does not jump under the
    // cursor. A press on the groove uses 0, which centres the handle at the click.
    grabOffset_ = handle.contains(event->position()) ? x - handle.center().x() : 0;
    // The slider is set down before it moves, so the pressed callback runs before the position
    // changes.
    setSliderDown(true);
    setSliderPosition(valueAt(x - grabOffset_));
    event->accept();
}

void PositionSliderWidget::mouseMoveEvent(QMouseEvent *event) {
    if (!isSliderDown()) {
        event->ignore();
        return;
    }
    setSliderPosition(valueAt(event->position().x() - grabOffset_));
    event->accept();
}

void PositionSliderWidget::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !isSliderDown()) {
        event->ignore();
        return;
    }
    setSliderPosition(valueAt(event->position().x() - grabOffset_));
    // The last position is applied before the release, so the released callback sees the final
    // value.
    setSliderDown(false);
    event->accept();
}

void PositionSliderWidget::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // During a mouse drag the key is handled plainly, without a second press.
        if (isSliderDown()) break;
        // Wrapping the key step in a press and a release makes it report the same way a click
        // does.
        setSliderDown(true);
        QAbstractSlider::keyPressEvent(event);
        setSliderDown(false);
        return;
    default: break;
    }
    QAbstractSlider::keyPressEvent(event);
}

void PositionSliderWidget::wheelEvent(QWheelEvent *event) {
    // Scrolling past the preview would move the handle without seeking.
    event->ignore();
}

void PositionSliderWidget::changeEvent(QEvent *event) {
    // A slider disabled while held gets no release; finish the press so it is always paired.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && isSliderDown()) setSliderDown(false);
    QAbstractSlider::changeEvent(event);
}

}  // namespace sonvera
