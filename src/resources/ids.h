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

// The about box and its controls.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDC_ABOUT_NAME = 1074;
constexpr int IDC_ABOUT_HOMEPAGE = 1075;
constexpr int IDC_ABOUT_SUPPORT = 1077;

// Dialog buttons.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// The settings dialog and its format pages.
constexpr int IDD_SETTING_DIALOG = 134;
constexpr int IDD_MP3_PAGE = 135;
constexpr int IDD_WMA_PAGE = 136;
constexpr int IDD_WAV_PAGE = 138;
constexpr int IDD_OGG_PAGE = 140;
constexpr int IDD_MP2_PAGE = 158;
constexpr int IDC_SETTING_FORMAT = 1017;
constexpr int IDC_PAGE_AREA = 1018;
constexpr int IDC_WMA_PROFILES = 1019;
constexpr int IDC_FREQUENCY = 1020;
constexpr int IDC_MONO = 1021;
constexpr int IDC_STEREO = 1022;
constexpr int IDC_BITS_PER_SAMPLE = 1023;
constexpr int IDC_WAV_FORMAT = 1024;
constexpr int IDC_OGG_NOMINAL_BITRATE = 1028;
constexpr int IDC_OGG_VBR_ENABLED = 1029;
constexpr int IDC_OGG_QUALITY_ENABLED = 1030;
constexpr int IDC_MIN_BITRATE = 1031;
constexpr int IDC_MAX_BITRATE = 1032;
constexpr int IDC_QUALITY = 1033;
constexpr int IDC_MP3_CHANNEL_MODE = 1035;
constexpr int IDC_BITRATE = 1036;
constexpr int IDC_MP3_VBR_ENABLED = 1037;
constexpr int IDC_JOBS_AT_ONCE = 1080;
constexpr int IDC_DITHER = 1092;        // outputs with fewer bits than their source are dithered
constexpr int IDC_REPLAYGAIN = 1095;    // every output's loudness measured and written as tags
constexpr int IDC_NORMALIZE = 1096;     // every output scaled to one loudness
constexpr int IDC_FORMAT_CHECK = 1081;  // what the writer makes of the shown page's settings
constexpr int IDD_FLAC_PAGE = 170;
constexpr int IDC_COMPRESSION_LEVEL = 1082;
constexpr int IDD_OPUS_PAGE = 171;
constexpr int IDC_OPUS_MODE = 1083;
constexpr int IDC_COMPLEXITY = 1084;
constexpr int IDD_M4A_PAGE = 172;
constexpr int IDC_M4A_QUALITY_ENABLED = 1085;

// The tag editor.
constexpr int IDD_TAG_EDIT = 143;
constexpr int IDC_TAG_TITLE = 1041;
constexpr int IDC_TAG_ALBUM = 1042;
constexpr int IDC_TAG_ARTIST = 1043;
constexpr int IDC_TAG_COMMENTS = 1044;
constexpr int IDC_TAG_YEAR = 1045;
constexpr int IDC_TAG_GENRE = 1046;
constexpr int IDC_TAG_TRACK = 1047;
constexpr int IDC_ALL_ALBUM = 1064;
constexpr int IDC_ALL_ARTIST = 1065;
constexpr int IDC_ALL_GENRE = 1066;
constexpr int IDC_ALL_COMMENTS = 1067;
constexpr int IDC_ALL_YEAR = 1068;
constexpr int IDC_SAME_AS_FILE_NAME = 1069;
constexpr int IDC_SET_TO_ALL_FILES = 1070;
constexpr int IDC_TAG_PICTURE = 1090;  // the job's picture, as a thumbnail
constexpr int IDC_REMOVE_PICTURE = 1091;
constexpr int IDC_TAG_OTHER_FIELDS = 1110;  // the other fields the job carries, read-only

// The output file name dialog.
constexpr int IDD_OUTPUT_FILE_NAME = 160;
constexpr int IDC_SAME_AS_SOURCE = 1057;
constexpr int IDC_RENAME_OUTPUT = 1058;
constexpr int IDC_RULE_ARTIST_TITLE = 1060;
constexpr int IDC_RULE_TITLE_PAREN_ARTIST = 1061;
constexpr int IDC_RULE_TITLE_ARTIST = 1062;
constexpr int IDC_RULE_TITLE = 1063;
constexpr int IDC_KEEP_FOLDER_TREE = 1086;
constexpr int IDC_EXISTING_OUTPUTS = 1087;  // what a run does with a file of an output's name
constexpr int IDC_EXISTING_OUTPUTS_LABEL = 1088;
constexpr int IDC_RULE_PATTERN = 1093;    // names and folders from a pattern of tag fields
constexpr int IDC_NAMING_PATTERN = 1094;  // that pattern

}  // namespace sonvera::ids
