#pragma once

#include <span>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace sonvera {

// One item of a menu resource; id 0 is a separator.
struct MenuItemTemplate {
    int id;
    const char *text;
};

struct PopupTemplate {
    const char *title;
    std::span<const MenuItemTemplate> items;
};

// Menu 129, the main window's menu bar.
std::span<const PopupTemplate> MainMenuTemplate();
// Menu 161, whose first popup is the job list's context menu.
std::span<const PopupTemplate> ContextMenuTemplate();

// Fills a menu bar from a template. Every action carries its command number
// as data and as objectName.
void LoadMenuBar(QMenuBar *bar, std::span<const PopupTemplate> popups);
// Builds one popup from a template.
QMenu *LoadPopup(const PopupTemplate &popup, QWidget *parent);

// The command number of an action made by the loaders, 0 for others.
int CommandOf(const QAction *action);

}  // namespace sonvera
