// The ids of the dialog template, the icon and the strings: the one list that the
// resource scripts and the code both include. Only #define lines, for windres.
#ifndef QUORVEL_RESOURCE_IDS_H
#define QUORVEL_RESOURCE_IDS_H

#define IDD_MAIN 102  // the main window's template
#define IDI_APP 128   // the program's icon

// ---- ids below 100: only the Japanese table holds them (bar IDS_VERSION_FORMAT, which
// every table has), in English words, and every language reads them from there.
#define IDS_ENGLISH_ONLY_BELOW 100

// The shared labels of both mixer pages.
#define IDS_DECK_A 30  // "CH A :" to "CH D :", 30 + deck
#define IDS_DECK_B 31
#define IDS_DECK_C 32
#define IDS_DECK_D 33
#define IDS_USB_PAIR_1 34  // "USB1/2 :" to "USB5/6 :", 34 + send pair
#define IDS_USB_PAIR_2 35
#define IDS_USB_PAIR_3 36
// MIXER OUTPUT's captions.
#define IDS_SOFTWARE_INPUT_CAPTION 38
#define IDS_MIXER_OUTPUT_CAPTION 39
#define IDS_OUTPUT_LEVEL_CAPTION 40
#define IDS_CONNECTED 41
#define IDS_NOT_CONNECTED 42
// MIXER INPUT's captions and the input selectors' positions.
#define IDS_SOFTWARE_OUTPUT_CAPTION 43
#define IDS_MIXER_INPUT_CAPTION 44
#define IDS_SELECTOR_PHONO 47
#define IDS_SELECTOR_USB 51
#define IDS_SELECTOR_CD 52
#define IDS_MIXER_CH1 53  // "CH1 :" to "CH3 :", 53 + mixer channel
#define IDS_MIXER_CH2 54
#define IDS_MIXER_CH3 55
// ": %ws", with a version.
#define IDS_VERSION_FORMAT 58
// The tab captions: IDS_TAB_FIRST + the page's code (app/page_kind.h).
#define IDS_TAB_FIRST 70
#define IDS_TAB_MIXER_INPUT 70
#define IDS_TAB_MIXER_OUTPUT 71
#define IDS_TAB_ASIO 72
#define IDS_TAB_ABOUT 73
#define IDS_TAB_MIDI 75

// ---- ids from 100: each language's own wording.
#define IDS_DRIVER_PROBLEM 101
#define IDS_VERSION_LABEL 104
#define IDS_LABEL_FACE 105     // only in the Chinese, Japanese and Korean tables
#define IDS_LEGAL_NOTICE 106   // only in the French table, shown in every language
#define IDS_TITLE_FORMAT 107   // "%s Setting Utility": the window's title
#define IDS_UTILITY_VERSION_LABEL 108
#define IDS_LIBRARY_VERSION_LABEL 109
#define IDS_BUFFER_SIZE_LABEL 111
#define IDS_BUFFER_SIZE_FORMAT 112
#define IDS_LATENCY_LABEL 113
#define IDS_ASIO_HELP 114
#define IDS_STANDARD_SETTING 115
#define IDS_DEVICE_IN_USE 116
#define IDS_LATENCY_FORMAT 117
#define IDS_DRIVER_MISSING 118
#define IDS_OUTPUT_HELP 150
#define IDS_INPUT_HELP 152
#define IDS_INPUT_SELECTOR_HELP 153
#define IDS_MIDI_HELP 154

#endif
