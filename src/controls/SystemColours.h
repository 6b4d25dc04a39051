#pragma once

#include <QColor>
#include <QPalette>

namespace sonvera {

// The desktop colours the custom controls paint with, read from a palette.
struct SystemColours {
    QColor buttonFace;
    QColor buttonShadow;
    QColor buttonHighlight;
    QColor buttonText;
    QColor highlight;
    QColor highlightText;
    QColor window;
    QColor windowText;
    QColor darkShadow;
    QColor light;

    static SystemColours FromPalette(const QPalette &palette) {
        SystemColours c;
        c.buttonFace = palette.color(QPalette::Active, QPalette::Button);
        c.buttonShadow = palette.color(QPalette::Active, QPalette::Dark);
        c.buttonHighlight = palette.color(QPalette::Active, QPalette::Light);
        c.buttonText = palette.color(QPalette::Active, QPalette::ButtonText);
        c.highlight = palette.color(QPalette::Active, QPalette::Highlight);
        c.highlightText = palette.color(QPalette::Active, QPalette::HighlightedText);
        c.window = palette.color(QPalette::Active, QPalette::Base);
        c.windowText = palette.color(QPalette::Active, QPalette::Text);
        c.darkShadow = palette.color(QPalette::Active, QPalette::Shadow);
        c.light = palette.color(QPalette::Active, QPalette::Midlight);
        return c;
    }
};

}  // namespace sonvera
