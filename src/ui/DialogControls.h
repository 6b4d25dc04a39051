#pragma once

#include <QPushButton>
#include <span>

#include "DialogTemplate.h"

class QButtonGroup;

namespace sonvera {

// The control kinds of the settings, name and tag dialogs, on top of what the
// main window's template builder makes itself.
enum class DialogControlKind {
    PushButton,
    DefaultButton,
    MultiLineButton,
    StaticText,
    GroupBox,
    Edit,
    DropDownList,  // height is the open list's
    ListBox,
    CheckBox,
    SpinBox,
    RadioFirst,  // starts a new group of radio buttons
    Radio,       // joins the group of the previous RadioFirst
    Placeholder  // a hidden static that only marks an area
};

struct DialogControl {
    int id;
    DialogControlKind kind;
    const char *text;
    int x, y, width, height;
};

// Builds the controls of a template on parent, in order (which is also the
// tab order), each named by its number. The buttons of a radio group share a
// QButtonGroup (a child of parent) in which a button's id is its position.
BuiltControls BuildDialogControls(QWidget *parent, std::span<const DialogControl> controls, const DialogUnits &units,
                                  const QPoint &origin = QPoint());

// The radio group that holds the built radio button with that number.
QButtonGroup *RadioGroupOf(const BuiltControls &built, int radioId);

// A push button whose text wraps over several lines.
class MultiLineButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace sonvera
