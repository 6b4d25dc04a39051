#pragma once

#include <QHeaderView>
#include <QPixmap>
#include <functional>
#include <vector>

#include "SystemColours.h"

namespace sonvera {

// The job list's column header, painted entirely here: a flat button-face
// strip, images and centred captions in the link colour, etched separators and one raised
// frame as wide as the columns. Sizing, clicking and hit testing stay the
// base header's.
class CXHeaderCtrl : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int kMaxCaptionLength = 79;

    explicit CXHeaderCtrl(QWidget *parent = nullptr);

    // The images that item image indexes refer to; the image size is measured on image 0.
    void SetImageList(std::vector<QPixmap> images);
    // Images drawn in the header's palette, drawn again whenever it changes.
    using ImageMaker = std::function<std::vector<QPixmap>(const QPalette &)>;
    void SetImageList(ImageMaker maker);
    QSize ImageSize() const { return imageSize_; }

    // Image index of a header item (by column); -1 / false for an invalid column.
    int GetItemImage(int column) const;
    bool SetItemImage(int column, int image);

    // A caption as painted: its first 79 characters, ending in an ellipsis when wider than width.
    static QString FitCaption(const QString &caption, const QFontMetrics &metrics, int width);

    int Spacing() const { return spacing_; }
    void SetDoubleBuffered(bool on) { doubleBuffered_ = on; }
    const SystemColours &Colours() const { return colours_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Paints one item into q (its rectangle less the spacing at both ends).
    virtual void PaintItem(QPainter &painter, QRect q, int column);

private:
    void PaintHeader(QPainter &painter);

    bool doubleBuffered_ = true;
    int spacing_ = 6;
    QSize imageSize_{0, 0};
    std::vector<QPixmap> images_;
    ImageMaker imageMaker_;
    std::vector<int> itemImages_;
    SystemColours colours_;
};

}  // namespace sonvera
