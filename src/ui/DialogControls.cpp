/*
 * Turns a page or dialog template into widgets. Each entry is translated for the general
 * BuildControls builder, and a callback creates the kinds it does not make itself. Afterwards,
 * group boxes are sent behind the other controls, the default button is marked and placeholders
 * are hidden. Radio buttons are grouped in template order as the callback runs.
 */
#include "DialogControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <vector>

namespace sonvera {

namespace {

// PushButton, StaticText and DropDownList map to the main builder's own kinds, and every other
// kind becomes Custom for the callback below.
ControlKind BuilderKind(DialogControlKind kind) {
    switch (kind) {
    case DialogControlKind::PushButton:
    case DialogControlKind::DefaultButton: return ControlKind::PushButton;
    case DialogControlKind::StaticText:
    case DialogControlKind::Placeholder: return ControlKind::StaticText;
    case DialogControlKind::DropDownList: return ControlKind::DropDownList;
    default: return ControlKind::Custom;
    }
}

}  // namespace

BuiltControls BuildDialogControls(QWidget *parent, std::span<const DialogControl> controls, const DialogUnits &units,
                                  const QPoint &origin) {
    // templates keeps the same order as controls, which the callback below depends on.
    std::vector<ControlTemplate> templates;
    templates.reserve(controls.size());
    for (const DialogControl &c : controls)
        templates.push_back({c.id, BuilderKind(c.kind), c.text, c.x, c.y, c.width, c.height});

    QButtonGroup *group = nullptr;
    std::vector<QWidget *> groupBoxes;
    const ControlTemplate *first = templates.data();
    const BuiltControls built =
        BuildControls(parent, templates, units, origin, [&](const ControlTemplate &t) -> QWidget * {
            // t's offset in templates gives its entry in controls. This holds only while t is an
            // element of that vector.
            const DialogControl &c = controls[static_cast<std::size_t>(&t - first)];
            // A null text, as edits and lists have, becomes an empty label.
            const QString text = QString::fromUtf8(c.text ? c.text : "");
            switch (c.kind) {
            case DialogControlKind::MultiLineButton: {
                auto *button = new MultiLineButton(text, parent);
                button->setAutoDefault(false);
                return button;
            }
            case DialogControlKind::GroupBox: {
                auto *box = new QGroupBox(text, parent);
                box->setFocusPolicy(Qt::NoFocus);
                groupBoxes.push_back(box);
                return box;
            }
            case DialogControlKind::Edit: return new QLineEdit(text, parent);
            case DialogControlKind::ListBox: return new QListWidget(parent);
            case DialogControlKind::CheckBox: return new QCheckBox(text, parent);
            case DialogControlKind::SpinBox: return new QSpinBox(parent);
            case DialogControlKind::RadioFirst:
            case DialogControlKind::Radio: {
                auto *radio = new QRadioButton(text, parent);
                // RadioFirst starts a group, and so does a Radio when no group exists yet. Later
                // Radios join the last group and are numbered in order, so on the WAV page Mono is
                // 0 and Stereo is 1.
                if (c.kind == DialogControlKind::RadioFirst || !group) group = new QButtonGroup(parent);
                group->addButton(radio, static_cast<int>(group->buttons().size()));
                return radio;
            }
            // Any other kind gets no widget from this callback.
            default: return nullptr;
            }
        });

    // A frame drawn around controls must not take their clicks.
    for (QWidget *box : groupBoxes) box->lower();

    // Buttons and statics come from the main builder; finish what it does not know.
    for (const DialogControl &c : controls) {
        // An entry with id 0 cannot be looked up, and none of them needs further setup.
        if (c.id == 0) continue;
        if (c.kind == DialogControlKind::DefaultButton) {
            auto *button = built.Get<QPushButton>(c.id);
            button->setAutoDefault(true);
            // As the default button, it is the one Enter presses in the dialog.
            button->setDefault(true);
        } else if (c.kind == DialogControlKind::Placeholder) {
            // A placeholder keeps its place in the template but is never shown.
            built.Get<QWidget>(c.id)->hide();
        }
    }
    return built;
}

QButtonGroup *RadioGroupOf(const BuiltControls &built, int radioId) {
    // Returns the group made above for that radio's run of buttons.
    return built.Get<QRadioButton>(radioId)->group();
}

void MultiLineButton::paintEvent(QPaintEvent *) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString label = option.text;
    // The text is cleared so the style draws only the button face, since QPushButton would draw
    // the label on one line.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    // The contents area is inset 2 pixels on each side, and the label is drawn there centred and
    // wrapped over several lines.
    const QRect textArea = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(2, 0, -2, 0);
    painter.drawItemText(textArea, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, option.palette,
                         isEnabled(), label, QPalette::ButtonText);
}

}  // namespace sonvera
