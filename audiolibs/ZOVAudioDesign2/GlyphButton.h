#pragma once

#include <QToolButton>

namespace sonvera {

// A tool button that draws its symbol itself, so it scales to any size and
// follows the palette when disabled.
class GlyphButton final : public QToolButton {
public:
    enum class Glyph { Play, Pause, Stop };

    GlyphButton(Glyph glyph, QWidget *parent);
    void setGlyph(Glyph glyph);
    Glyph glyph() const { return glyph_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph glyph_;
};

}  // namespace sonvera
