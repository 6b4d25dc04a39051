#pragma once

#include <QWidget>
#include <span>

#include "DialogControls.h"
#include "settings/OutputSettings.h"

class QAbstractButton;
class QComboBox;

namespace sonvera {

// The number at the start of a list item's text ("128 kbps" gives 128); 0
// when the text does not start with a digit.
int LeadingNumber(const QString &text);

// The position whose item starts with `value`, else `fallback`; -1 when that
// lies beyond the last item.
int PositionForValue(const QStringList &items, int value, int fallback);

// Item lists shared by several pages.
namespace items {
inline constexpr const char *kFrequencies[] = {"8000",  "16000", "24000", "44100", "11025",
                                               "22050", "32000", "48000", "88000", "96000"};
inline constexpr const char *kBitrates[] = {"8",   "16",  "24",  "32",  "48",  "56",  "64", "96",
                                            "112", "128", "160", "192", "224", "256", "320"};
inline constexpr const char *kOggBitrates[] = {"8 kbps",   "16 kbps",  "24 kbps",  "32 kbps",  "48 kbps",
                                               "56 kbps",  "64 kbps",  "96 kbps",  "112 kbps", "128 kbps",
                                               "160 kbps", "192 kbps", "224 kbps", "256 kbps", "320 kbps"};
}  // namespace items

// The fallback positions when a stored number matches no item.
namespace fallback {
constexpr int kFrequency = 6;      // "32000"
constexpr int kBitrate = 9;        // "128"
constexpr int kMaxBitrate = 11;    // "192"
constexpr int kQuality = 11;       // beyond the list: no selection
constexpr int kBitsPerSample = 6;  // "24"
}  // namespace fallback

// What the five format pages share: they live inside the settings dialog,
// write every change straight into the settings, and Enter or Escape inside a
// page neither closes nor hides anything.
class CSettingPage : public QWidget {
    Q_OBJECT
public:
    CSettingPage(OutputSettings &settings, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;

    void Build(std::span<const DialogControl> controls);
    QComboBox *Combo(int id) const;
    QAbstractButton *Button(int id) const;

    void Fill(int comboId, std::span<const char *const> texts);
    // Opening: the item that starts with the stored number, else the fallback.
    void SelectValue(int comboId, int value, int fallbackPosition);
    // Opening: a stored position; outside the items, no selection.
    void SelectPosition(int comboId, int position);
    // A later selection stores the number of the item, or its position.
    void StoreNumberOnChange(int comboId, int &field);
    void StorePositionOnChange(int comboId, int &field);
    // The "Mono"/"Stereo" radio buttons: show the stored count, store 1 or 2.
    void BindChannels(int &field);

    OutputSettings &settings_;
    BuiltControls controls_;
};

}  // namespace sonvera
