/*
 * Lays out a page for a format without a page of its own: one caption and one drop-down per
 * captioned setting of the format's info. A first pass builds the controls. A second pass walks
 * the settings in the same order, fills and selects each list, and connects it so that a new
 * choice is written back through SetFormatValue.
 */
#include "CFormatSettingPage.h"

#include <QComboBox>
#include <vector>

namespace sonvera {

namespace {

using K = DialogControlKind;

// In dialog units, as the pages of their own are laid out.
constexpr int kRowHeight = 18;
constexpr int kCaptionWidth = 62;
constexpr int kListX = 74;
constexpr int kListWidth = 80;

}  // namespace

CFormatSettingPage::CFormatSettingPage(OutputFormat format, OutputSettings &s, QWidget *parent)
    : CSettingPage(s, parent) {
    const OutputFormatInfo &info = InfoOf(format);
    setObjectName(QStringLiteral("page.") + QString::fromUtf8(info.option));
    std::vector<DialogControl> controls;
    int row = 0;
    for (const FormatSetting &setting : info.settings) {
        if (!setting.caption) continue;
        // Only captioned settings take a row, so the third captioned one is row 2: y = 8 + 2 * 18
        // = 44, its list sits at 42, and its id is kFirstListId + 2.
        const int y = 8 + row * kRowHeight;
        controls.push_back({0, K::StaticText, setting.caption, 8, y, kCaptionWidth, 8});
        controls.push_back({kFirstListId + row, K::DropDownList, nullptr, kListX, y - 2, kListWidth, 100});
        ++row;
    }
    Build(controls);

    row = 0;
    for (const FormatSetting &setting : info.settings) {
        if (!setting.caption) continue;
        QComboBox *list = Combo(kFirstListId + row++);
        int stored = -1;
        int fallback = -1;
        const int value = s.FormatValue(format, setting.key);
        for (const FormatChoice &choice : setting.choices) {
            // Items keep their value as item data, which the handler stores; if two choices share
            // a value, the later one is selected.
            if (choice.value == value) stored = list->count();
            if (choice.value == setting.defaultValue) fallback = list->count();
            list->addItem(QString::fromUtf8(choice.text), choice.value);
        }
        // A value a hand-edited file holds that is no choice shows the default.
        list->setCurrentIndex(stored >= 0 ? stored : fallback);
        const char *key = setting.key;
        connect(list, &QComboBox::currentIndexChanged, this, [this, list, format, key](int index) {
            if (index >= 0) settings_.SetFormatValue(format, key, list->itemData(index).toInt());
        });
    }
}

}  // namespace sonvera
