/*
 * Turns templates laid out in dialog units into Qt widgets. DialogUnits takes its two pixel bases
 * from a font's metrics, and X, Y and Rect scale by them with rounding. BuildControls walks a
 * template in order. For each entry it converts the rectangle, shifts it by origin, creates the
 * widget of that kind on parent, and records the numbered ones in BuiltControls. A DialogUnits has
 * to exist first, since every rectangle the builder places comes from its bases.
 */
#include "DialogTemplate.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace sonvera {

DialogUnits::DialogUnits(const QFont &font) {
    const QFontMetrics metrics(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int letters = metrics.horizontalAdvance(alphabet);
    // 52 letters divided by 26 gives twice the mean width, and (+1)/2 rounds it to the nearest
    // pixel. For example, an advance of 364 px gives 364/26 = 14, then (14+1)/2 = 7.
    baseX_ = (letters / 26 + 1) / 2;
    baseY_ = metrics.height();
}

static int MulDiv(int value, int multiplier, int divisor) {
    const long long product = static_cast<long long>(value) * multiplier;
    // The 64-bit product cannot overflow for int inputs, and half the divisor is added away from
    // zero before the truncating division. For example, MulDiv(5, 7, 4) gives (35+2)/4 = 9 and
    // MulDiv(-5, 7, 4) gives -9.
    return static_cast<int>((product + (product >= 0 ? divisor / 2 : -divisor / 2)) / divisor);
}

// Four horizontal units make one base width. With baseX_ 7, 10 units give (70+2)/4 = 18 px.
int DialogUnits::X(int units) const { return MulDiv(units, baseX_, 4); }
// Eight vertical units make one base height.
int DialogUnits::Y(int units) const { return MulDiv(units, baseY_, 8); }

QRect DialogUnits::Rect(int x, int y, int width, int height) const { return QRect(X(x), Y(y), X(width), Y(height)); }

QFont DialogFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    return font;
}

BuiltControls BuildControls(QWidget *parent, std::span<const ControlTemplate> controls, const DialogUnits &units,
                            const QPoint &origin, const std::function<QWidget *(const ControlTemplate &)> &makeCustom) {
    BuiltControls built;
    for (const ControlTemplate &control : controls) {
        // A null text gives an empty caption.
        const QString text = QString::fromUtf8(control.text ? control.text : "");
        // The origin is added after conversion, so it is in pixels, not dialog units.
        QRect rect = units.Rect(control.x, control.y, control.width, control.height).translated(origin);
        QWidget *widget = nullptr;
        switch (control.kind) {
        case ControlKind::PushButton: {
            auto *button = new QPushButton(text, parent);
            // Without this, Qt makes an auto-default button the default while it has focus in a
            // dialog, so Enter would press it.
            button->setAutoDefault(false);
            widget = button;
            break;
        }
        case ControlKind::StaticText: {
            auto *label = new QLabel(text, parent);
            // Plain text keeps any angle brackets in the template text from being read as markup.
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
            break;
        }
        case ControlKind::ReadOnlyEdit: {
            auto *edit = new QLineEdit(text, parent);
            edit->setReadOnly(true);
            widget = edit;
            break;
        }
        case ControlKind::DropDownList: {
            auto *combo = new QComboBox(parent);
            combo->setEditable(false);
            const int editHeight = combo->sizeHint().height();
            const int itemHeight = std::max(1, QFontMetrics(parent->font()).height() + 2);
            // The template height covers the closed box plus its open list. The list gets as many
            // rows as fit below the closed box, at least one. For example, 100 px, an edit height
            // of 22 and rows of 16 give (100-22)/16 = 4 items.
            combo->setMaxVisibleItems(std::max(1, (rect.height() - editHeight) / itemHeight));
            // Only the closed box's own height is placed.
            rect.setHeight(editHeight);
            widget = combo;
            break;
        }
        // Without makeCustom, a Custom entry creates nothing.
        case ControlKind::Custom: widget = makeCustom ? makeCustom(control) : nullptr; break;
        }
        // A control that was not created is neither recorded nor placed.
        if (!widget) continue;
        // Id 0 controls are placed but get no name and cannot be fetched through BuiltControls.
        if (control.id != 0) {
            widget->setObjectName(QString::number(control.id));
            built.Add(control.id, widget);
        }
        // The geometry is set after the switch, so the drop-down's reduced height is what gets
        // placed.
        widget->setGeometry(rect);
    }
    return built;
}

}  // namespace sonvera
