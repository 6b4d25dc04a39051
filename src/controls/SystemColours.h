#pragma once

#include <QColor>
#include <QPalette>
#include <algorithm>
#include <cmath>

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
    QColor link;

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
        c.link = palette.color(QPalette::Active, QPalette::Link);
        return c;
    }

    // The header's captions: in the link colour, blue in a light palette,
    // unless that colour would be hard to read on the header's face.
    QColor caption() const { return Contrast(link, buttonFace) >= 3.0 ? link : buttonText; }

    // The contrast ratio of two colours, 1 (none) to 21 (black on white).
    static double Contrast(const QColor &a, const QColor &b) {
        const auto luminance = [](const QColor &c) {
            const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }
};

}  // namespace sonvera
