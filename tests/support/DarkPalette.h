#pragma once

#include <QColor>
#include <QPalette>

namespace sonvera::test {

// A desktop's dark palette: light text on dark faces, every role set as a
// dark theme sets it. With keepDefaultLink the link colour stays Qt's blue,
// which is hard to read on a dark face.
inline QPalette DarkPalette(bool keepDefaultLink = false) {
    QPalette palette;
    // clang-format off
    const struct {
        QPalette::ColorRole role;
        QColor colour;
    } roles[] = {
        {QPalette::Window, QColor(49, 54, 59)},         {QPalette::WindowText, QColor(239, 240, 241)},
        {QPalette::Base, QColor(35, 38, 41)},           {QPalette::AlternateBase, QColor(49, 54, 59)},
        {QPalette::Text, QColor(239, 240, 241)},        {QPalette::Button, QColor(49, 54, 59)},
        {QPalette::ButtonText, QColor(239, 240, 241)},  {QPalette::BrightText, QColor(255, 255, 255)},
        {QPalette::Light, QColor(70, 76, 82)},          {QPalette::Midlight, QColor(60, 65, 70)},
        {QPalette::Mid, QColor(110, 116, 122)},         {QPalette::Dark, QColor(30, 33, 36)},
        {QPalette::Shadow, QColor(15, 16, 18)},         {QPalette::Highlight, QColor(61, 174, 233)},
        {QPalette::HighlightedText, QColor(252, 252, 252)}, {QPalette::ToolTipBase, QColor(49, 54, 59)},
        {QPalette::ToolTipText, QColor(239, 240, 241)}, {QPalette::PlaceholderText, QColor(140, 145, 150)},
        {QPalette::Link, QColor(93, 173, 226)},         {QPalette::LinkVisited, QColor(127, 140, 141)},
    };
    // clang-format on
    for (const auto &r : roles) {
        if (keepDefaultLink && r.role == QPalette::Link) continue;
        palette.setColor(QPalette::All, r.role, r.colour);
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(120, 125, 130));
    return palette;
}

}  // namespace sonvera::test
