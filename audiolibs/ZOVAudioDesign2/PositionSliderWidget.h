#pragma once

#include <QAbstractSlider>
#include <functional>

namespace sonvera {

// A thin horizontal position slider. A press anywhere, on the handle or the
// groove, counts: the handle jumps there, follows the mouse, and the press and
// the release are reported. Keyboard steps are reported as a press and a release too.
class PositionSliderWidget final : public QAbstractSlider {
public:
    explicit PositionSliderWidget(QWidget *parent);

    void setPressedHandler(std::function<void()> handler) { pressed_ = std::move(handler); }
    void setReleasedHandler(std::function<void()> handler) { released_ = std::move(handler); }

    // Where the handle is drawn, for hit tests.
    QRectF handleRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    qreal handleDiameter() const;
    int valueAt(qreal x) const;

    qreal grabOffset_ = 0;  // from the handle's centre to where it was taken
    std::function<void()> pressed_, released_;
};

}  // namespace sonvera
