#pragma once

// Resource, control and command numbers. Widgets carry their number as
// objectName (for example "1001"), so tests and tools find them by number.
namespace sonvera::ids {

// Windows, menus and other resources.
constexpr int IDS_ABOUTBOX = 101;
constexpr int IDD_CONVERTER_DIALOG = 102;
constexpr int IDI_MAINFRAME = 128;
constexpr int IDR_MAINMENU = 129;
constexpr int IDB_HEADER_CHECKS = 130;
constexpr int IDR_CONTEXTMENU = 161;
constexpr int IDR_SKIN = 166;

// Controls of the main window.
constexpr int IDC_JOB_LIST = 1000;
constexpr int IDC_ADD_FILES = 1001;
constexpr int IDC_ADD_FOLDER = 1002;
constexpr int IDC_REMOVE = 1003;
constexpr int IDC_CLEAR = 1004;
constexpr int IDC_MOVE_UP = 1005;
constexpr int IDC_MOVE_DOWN = 1006;
constexpr int IDC_OUTPUT_FOLDER = 1007;
constexpr int IDC_OUTPUT_FORMAT = 1008;
constexpr int IDC_CHANGE_FOLDER = 1009;
constexpr int IDC_SETTING = 1010;
constexpr int IDC_CONVERT = 1011;
constexpr int IDC_PLAY_BUTTON = 1015;
constexpr int IDC_POSITION_SLIDER = 1016;
constexpr int IDC_EDIT_TAG = 1040;

// Menu commands.
constexpr int ID_ADD_FOLDER = 32772;
constexpr int ID_REMOVE_FILE = 32773;
constexpr int ID_CLEAR = 32774;
constexpr int ID_EXIT = 32775;
constexpr int ID_OUTPUT_FORMAT_SETTING = 32776;
constexpr int ID_HELP_CONTENT = 32778;
constexpr int ID_ABOUT = 32779;
constexpr int ID_ADD_FILES = 32780;
constexpr int ID_MOVE_UP = 32781;
constexpr int ID_MOVE_DOWN = 32782;
constexpr int ID_OUTPUT_FILE_NAME_SETTING = 32783;
constexpr int ID_EDIT_TAG = 32784;
constexpr int ID_HOMEPAGE = 32785;

// The about item of the window menu.
constexpr int IDM_ABOUTBOX = 0x0010;

// The about box (template 100).
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDC_ABOUT_NAME = 1074;
constexpr int IDC_ABOUT_HOMEPAGE = 1075;
constexpr int IDC_ABOUT_SUPPORT = 1077;

}  // namespace sonvera::ids
