/*
 * Shared plumbing for the format pages: each page builds its controls from a template, fills its
 * lists, selects the stored values, then connects each control so later changes go straight into
 * the OutputSettings field it was given. Fields are bound by reference, so the settings must
 * outlive the page. Selections made while opening come before the connections, so opening writes
 * nothing back.
 */
#include "CSettingPage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>

#include "resources/ids.h"

namespace sonvera {

int LeadingNumber(const QString &text) {
    long long number = 0;
    for (const QChar c : text) {
        // Only '0' to '9' count, since isDigit also accepts other scripts' digits, which lie above
        // '9'. Reading stops at the first other character, so "128 kbps" gives 128 and "PCM" gives
        // 0.
        if (!c.isDigit() || c.unicode() > '9') break;
        number = number * 10 + (c.unicode() - '0');
        // Stops once past the int range, and the value is then clamped, so "99999999999" gives
        // 2147483647.
        if (number > 0x7fffffff) break;
    }
    return static_cast<int>(std::min<long long>(number, 0x7fffffff));
}

int PositionForValue(const QStringList &texts, int value, int fallbackPosition) {
    int position = fallbackPosition;
    for (int i = 0; i < texts.size(); ++i)
        if (LeadingNumber(texts[i]) == value) position = i;
    // For example, a fallback of 11 on a ten-item list gives -1, which means no selection.
    return position >= 0 && position < texts.size() ? position : -1;
}

CSettingPage::CSettingPage(OutputSettings &settings, QWidget *parent) : QWidget(parent), settings_(settings) {
    // The font is the dialog's: one set here would not reach the labels once the skin's style sheet applies.
    hide();
}

void CSettingPage::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // Accepting stops the key here, so it never reaches the parent dialog, where Enter or Escape
    // would close it.
    case Qt::Key_Escape: event->accept(); return;
    default: QWidget::keyPressEvent(event);
    }
}

void CSettingPage::Build(std::span<const DialogControl> controls) {
    controls_ = BuildDialogControls(this, controls, DialogUnits(font()));
}

QComboBox *CSettingPage::Combo(int id) const { return controls_.Get<QComboBox>(id); }

QAbstractButton *CSettingPage::Button(int id) const { return controls_.Get<QAbstractButton>(id); }

void CSettingPage::Fill(int comboId, std::span<const char *const> texts) {
    QComboBox *combo = Combo(comboId);
    for (const char *text : texts) combo->addItem(QString::fromUtf8(text));
    // addItem on an empty list selects the first item. Clearing it means no value shows until the
    // page selects the stored one.
    combo->setCurrentIndex(-1);
}

void CSettingPage::SelectValue(int comboId, int value, int fallbackPosition) {
    QComboBox *combo = Combo(comboId);
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    combo->setCurrentIndex(PositionForValue(texts, value, fallbackPosition));
}

void CSettingPage::SelectPosition(int comboId, int position) {
    QComboBox *combo = Combo(comboId);
    combo->setCurrentIndex(position >= 0 && position < combo->count() ? position : -1);
}

void CSettingPage::StoreNumberOnChange(int comboId, int &field) {
    QComboBox *combo = Combo(comboId);
    connect(combo, &QComboBox::currentIndexChanged, this, [combo, &field](int index) {
        // Index -1, a cleared selection, leaves the field as it is.
        if (index >= 0) field = LeadingNumber(combo->itemText(index));
    });
}

void CSettingPage::StorePositionOnChange(int comboId, int &field) {
    connect(Combo(comboId), &QComboBox::currentIndexChanged, this, [&field](int index) {
        if (index >= 0) field = index;
    });
}

void CSettingPage::BindChannels(int &field) {
    QAbstractButton *mono = Button(ids::IDC_MONO);
    QAbstractButton *stereo = Button(ids::IDC_STEREO);
    // Any other count leaves both buttons unchecked. Only clicks store a value, so these
    // setChecked calls do not write back.
    if (field == 1) mono->setChecked(true);
    if (field == 2) stereo->setChecked(true);
    connect(mono, &QAbstractButton::clicked, this, [&field] { field = 1; });
    connect(stereo, &QAbstractButton::clicked, this, [&field] { field = 2; });
}

}  // namespace sonvera
