#pragma once

namespace varo {

// Command, dialog and control numbers of the application shell. The language
// files key their texts by these numbers, so they never change.

// Commands.
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
constexpr int ID_FILE_MRU_FILE1 = 57616;  // 57616-57619: recent files
constexpr int ID_FILE_MRU_COUNT = 4;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_EDIT_REDO = 57644;
// The channel table's row commands (Edit menu and the table's context menu).
constexpr int ID_EDIT_CLEAR = 57632;           // delete the selected channels
constexpr int ID_EDIT_INSERT_CHANNEL = 32840;  // an empty channel above the focused one
constexpr int ID_EDIT_MOVE_UP = 32841;
constexpr int ID_EDIT_MOVE_DOWN = 32842;
constexpr int ID_EDIT_SORT_BY_FREQ = 32843;
constexpr int ID_EDIT_SORT_BY_NAME = 32844;
constexpr int ID_EDIT_FILL_DOWN = 32845;
// Sorting the channels by the column the view is sorted by, one dialog for many
// channels, the filter field and going to a channel by number.
constexpr int ID_EDIT_SORT_BY_COLUMN = 32846;
constexpr int ID_EDIT_EDIT_CHANNELS = 32847;
constexpr int ID_EDIT_FIND = 32848;
constexpr int ID_EDIT_GOTO_CHANNEL = 32849;
// View > Hide empty channels; File > Import stock list (a submenu of the lists).
constexpr int ID_VIEW_HIDE_EMPTY = 32850;
constexpr int ID_FILE_IMPORT_STOCK = 32851;
constexpr int ID_VIEW_COLUMNS = 32852;  // View > Columns (a submenu of the columns)
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_NEXT_PANE = 57680;
constexpr int ID_PREV_PANE = 57681;
constexpr int ID_PROGRAM_READDATA = 32771;
constexpr int ID_PROGRAM_WRITEDATA = 32772;
constexpr int ID_SETTING_PORT = 32773;
constexpr int ID_SETTING_LANGUAGE = 32774;
constexpr int ID_HELP_HELP = 32775;
constexpr int ID_NEXT_LANGUAGE = 32776;
constexpr int ID_PROGRAM_TESTMODE = 32779;
constexpr int ID_FILE_IMPORT_CHANNELS = 32790;
constexpr int ID_FILE_EXPORT_CHANNELS = 32791;
// Backups, comparison and several radios at once.
constexpr int ID_FILE_OPEN_BACKUP = 32793;
constexpr int ID_FILE_COMPARE = 32794;
constexpr int ID_PROGRAM_WRITE_SEVERAL = 32795;
// Radio after radio, unattended.
constexpr int ID_PROGRAM_STATION = 32798;
// The whole configuration as a text file.
constexpr int ID_FILE_IMPORT_CONFIG = 32796;
constexpr int ID_FILE_EXPORT_CONFIG = 32797;
// Page keys (Ctrl+Tab, Ctrl+PageDown and back) and the clipboard-keys setting.
constexpr int ID_NEXT_PAGE = 32820;
constexpr int ID_PREV_PAGE = 32821;
constexpr int ID_SETTING_STANDARD_KEYS = 32822;

// Standard buttons.
constexpr int IDC_OK = 1;
constexpr int IDC_CANCEL = 2;
constexpr int IDC_STATIC = 65535;  // controls without a number of their own

// About box.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDC_ABOUT_TEXT = 1015;

// View form and its tab control.
constexpr int IDD_VARO_FORM = 101;
constexpr int IDC_TAB_PAGES = 1016;

// Communication port dialog.
constexpr int IDD_COMPORT = 130;
constexpr int IDC_COM1 = 1001;  // 1000 + i is COM i, i = 1..8
constexpr int IDC_PORT_GROUP = 1011;
constexpr int IDC_SEARCHCOM = 1012;

// Language dialog.
constexpr int IDD_LANGUAGE = 131;
constexpr int IDC_LANGUAGE_LABEL = 1013;
constexpr int IDC_LANGUAGE_LIST = 1014;

// Transfer progress dialog.
constexpr int IDD_PROGRESS = 132;
constexpr int IDC_PROGRESS_BAR = 1009;
constexpr int IDC_PROGRESS_TEXT = 1010;

// Comparison with a file, and writing to several radios (texts by key, not by number).
constexpr int IDD_COMPARE = 140;
constexpr int IDD_FLEET = 141;

// File > Import channels: where the rows go and Replace or Merge (texts by key).
constexpr int IDD_LIST_IMPORT = 142;

}  // namespace varo
