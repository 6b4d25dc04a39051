/*
 * Builds the program's menus from static tables of command number and text. FillPopup turns each
 * table into Qt actions, and id 0 entries become separators. Each action stores its number both as
 * data and as objectName. CommandOf reads the number back from the data, so whoever handles a
 * triggered action can map it to its command. LoadMenuBar fills a bar with every popup in a
 * template, while LoadPopup builds a single free-standing menu.
 */
#include "MainMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "resources/ids.h"

namespace sonvera {

using namespace ids;

namespace {

// Every title and item has a mnemonic, so that the menus are reached from
// the keyboard (Alt+F, then a letter).
// clang-format off
constexpr MenuItemTemplate kFileItems[] = {
    {ID_ADD_FILES, "&Add Files"}, {ID_ADD_FOLDER, "Add F&older"}, {0, nullptr},
    {ID_REMOVE_FILE, "&Remove File"}, {ID_CLEAR, "&Clear"}, {0, nullptr},
    {ID_MOVE_UP, "Move &Up"}, {ID_MOVE_DOWN, "Move &Down"}, {0, nullptr},
    {ID_EDIT_TAG, "&Edit Tag"}, {0, nullptr},
    {ID_EXIT, "E&xit"},
};
// The settings popup has no separators.
constexpr MenuItemTemplate kSettingItems[] = {
    {ID_OUTPUT_FORMAT_SETTING, "Output &Format Settting ..."},
    {ID_OUTPUT_FILE_NAME_SETTING, "Output File &Name Setting ..."},
};
// The text after the tab is shown as the item's key; the window handles F1 itself.
constexpr MenuItemTemplate kHelpItems[] = {
    {ID_HELP_CONTENT, "&Help Content\tF1"}, {ID_HOMEPAGE, "Home&page"}, {0, nullptr}, {ID_ABOUT, "&About"},
};
// Popups appear on the bar in this order.
const PopupTemplate kMainMenu[] = {
    {"&File", kFileItems},
    {"Se&tting", kSettingItems},
    {"Hel&p", kHelpItems},
};

// These are the File menu's items without the final separator and Exit.
constexpr MenuItemTemplate kAudioFileItems[] = {
    {ID_ADD_FILES, "&Add Files"}, {ID_ADD_FOLDER, "Add F&older"}, {0, nullptr},
    {ID_REMOVE_FILE, "&Remove File"}, {ID_CLEAR, "&Clear"}, {0, nullptr},
    {ID_MOVE_UP, "Move &Up"}, {ID_MOVE_DOWN, "Move &Down"}, {0, nullptr},
    {ID_EDIT_TAG, "&Edit Tag"},
};
const PopupTemplate kContextMenu[] = {{"&Audio File", kAudioFileItems}};
// clang-format on

void FillPopup(QMenu *menu, const PopupTemplate &popup) {
    for (const MenuItemTemplate &item : popup.items) {
        // A separator entry's null text is never read.
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(QString::fromUtf8(item.text));
        // The data holds the number as an int for CommandOf, and the objectName holds it as
        // decimal text, so an action can also be found by name.
        action->setData(item.id);
        action->setObjectName(QString::number(item.id));
    }
}

}  // namespace

std::span<const PopupTemplate> MainMenuTemplate() { return kMainMenu; }
std::span<const PopupTemplate> ContextMenuTemplate() { return kContextMenu; }

void LoadMenuBar(QMenuBar *bar, std::span<const PopupTemplate> popups) {
    // Each title becomes a menu owned by the bar, filled in template order.
    for (const PopupTemplate &popup : popups) FillPopup(bar->addMenu(QString::fromUtf8(popup.title)), popup);
}

QMenu *LoadPopup(const PopupTemplate &popup, QWidget *parent) {
    // The parent owns the menu; with a null parent, the caller must delete it.
    auto *menu = new QMenu(QString::fromUtf8(popup.title), parent);
    FillPopup(menu, popup);
    return menu;
}

int CommandOf(const QAction *action) {
    bool ok = false;
    // A null action, or data that does not convert to an int, gives 0.
    const int id = action ? action->data().toInt(&ok) : 0;
    return ok ? id : 0;
}

}  // namespace sonvera
