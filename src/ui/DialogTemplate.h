#pragma once

#include <QFont>
#include <QRect>
#include <functional>
#include <span>

class QWidget;

namespace sonvera {

// Converts dialog units to pixels for a dialog font: x by the font's average
// character width / 4, y by its height / 8.
class DialogUnits {
public:
    explicit DialogUnits(const QFont &font);
    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int width, int height) const;
    int BaseX() const { return baseX_; }
    int BaseY() const { return baseY_; }

private:
    int baseX_;
    int baseY_;
};

// The dialog font of every window: "Arial" at 9 points.
QFont DialogFont();

enum class ControlKind { PushButton, StaticText, ReadOnlyEdit, DropDownList, Custom };

// One control of a dialog template, in dialog units; id 0 for controls
// without a number (static texts).
struct ControlTemplate {
    int id;
    ControlKind kind;
    const char *text;
    int x, y, width, height;
};

// Creates the controls of a template on parent, in order (which is also the
// tab order), each named by its number and placed at its converted position.
// Custom controls come from makeCustom; a DropDownList's height is its list's.
void BuildControls(QWidget *parent, std::span<const ControlTemplate> controls, const DialogUnits &units,
                   const QPoint &origin, const std::function<QWidget *(const ControlTemplate &)> &makeCustom);

}  // namespace sonvera
