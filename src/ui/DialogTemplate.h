#pragma once

#include <QFont>
#include <QRect>
#include <QWidget>
#include <functional>
#include <map>
#include <span>
#include <stdexcept>
#include <string>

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

// The numbered controls a template made, for a window to keep in typed members.
class BuiltControls {
public:
    void Add(int id, QWidget *widget) { controls_[id] = widget; }
    // The control of that number as a T. A number the template lacks, or a
    // control of another kind, is a mistake in the window's code: it fails at
    // once, where the window is built, instead of as a null pointer later.
    template <class T>
    T *Get(int id) const {
        const auto found = controls_.find(id);
        T *control = found == controls_.end() ? nullptr : dynamic_cast<T *>(found->second);
        if (!control) throw std::logic_error("the template has no control " + std::to_string(id) + " of that kind");
        return control;
    }

private:
    std::map<int, QWidget *> controls_;
};

// Creates the controls of a template on parent, in order (which is also the
// tab order), each named by its number and placed at its converted position.
// Custom controls come from makeCustom; a DropDownList's height is its list's.
BuiltControls BuildControls(QWidget *parent, std::span<const ControlTemplate> controls, const DialogUnits &units,
                            const QPoint &origin, const std::function<QWidget *(const ControlTemplate &)> &makeCustom);

}  // namespace sonvera
