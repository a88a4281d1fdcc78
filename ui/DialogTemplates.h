/* The plug-in's two dialog templates, expanded by the resource script (ui/Dialogs.rc); the
   dialog code takes its control ids from here too. Plain preprocessor only: the resource
   compiler reads this file.

   BLP_..._CONTROLS(X) calls X(id, caption, class, style, extended style, x, y, width,
   height) once per control in template order, which is also the tab order. Positions and
   sizes are dialog units; -1 marks a control that nothing addresses. */
#ifndef BLP_DIALOG_TEMPLATES_H
#define BLP_DIALOG_TEMPLATES_H

#define BLP_DIALOG_FONT_SIZE 8
#define BLP_DIALOG_FONT_NAME "MS Sans Serif"

#define BLP_EMBLEM_BITMAP 104

/* "BLP Options", an extended template. */
#define BLP_OPTIONS_DIALOG 16050
#define BLP_OPTIONS_CAPTION "BLP Options"
#define BLP_OPTIONS_STYLE (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME)
#define BLP_OPTIONS_WIDTH 192
#define BLP_OPTIONS_HEIGHT 137

#define BLP_COMPRESSION_LIST 3
#define BLP_FIRST_ALPHA_BUTTON 4
#define BLP_LAST_ALPHA_BUTTON 7

/* clang-format off */
#define BLP_SHOWN (WS_CHILD | WS_VISIBLE)
#define BLP_RADIO (BLP_SHOWN | WS_TABSTOP | BS_AUTORADIOBUTTON | BS_NOTIFY)

#define BLP_OPTIONS_CONTROLS(X)                                                                                    \
    X(1,  "&OK",          "Button",   BLP_SHOWN | WS_TABSTOP | BS_DEFPUSHBUTTON,         0, 130,   7, 50,  14)     \
    X(2,  "&Cancel",      "Button",   BLP_SHOWN | WS_TABSTOP | BS_PUSHBUTTON,            0, 130,  24, 50,  14)     \
    X(-1, "Alpha Depth",  "Button",   BLP_SHOWN | BS_GROUPBOX,                           0,   8,  53, 98,  72)     \
    X(4,  "None",         "Button",   BLP_RADIO | WS_GROUP,                              0,  16,  67, 33,  10)     \
    X(5,  "1-bit Alpha",  "Button",   BLP_RADIO,                                         0,  16,  81, 49,  10)     \
    X(6,  "4-bit Alpha",  "Button",   BLP_RADIO,                                         0,  16,  95, 49,  10)     \
    X(7,  "8-bit Alpha",  "Button",   BLP_RADIO,                                         0,  16, 109, 49,  10)     \
    X(3,  "",             "ComboBox", BLP_SHOWN | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 16,  19, 82, 104)     \
    X(-1, BLP_EMBLEM_BITMAP, "Static", BLP_SHOWN | SS_BITMAP,            WS_EX_TRANSPARENT, 134,  86, 64,  64)     \
    X(-1, "Compression",  "Button",   BLP_SHOWN | BS_GROUPBOX,                           0,   7,   6, 99,  35)
/* clang-format on */

/* The About box, a classic template. Buttons 4 and 5 open the web address on their
   caption; 1 and 2 are only there for the keyboard. */
#define BLP_ABOUT_DIALOG 16000
#define BLP_ABOUT_CAPTION ""
#define BLP_ABOUT_STYLE (WS_POPUP | WS_CAPTION | DS_MODALFRAME)
#define BLP_ABOUT_WIDTH 189
#define BLP_ABOUT_HEIGHT 120

/* clang-format off */
#define BLP_ABOUT_CONTROLS(X)                                                                                      \
    X(1, "OK",                 "Button", WS_CHILD | WS_DISABLED | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 171,   7,  11, 14) \
    X(2, "Cancel",             "Button", WS_CHILD | WS_DISABLED | WS_TABSTOP | BS_PUSHBUTTON,    0, 172,  24,  10, 14) \
    X(3, "Static",             "Static", BLP_SHOWN | WS_GROUP | SS_LEFT,                         0,  16,   7, 148, 83) \
    X(4, "www.adobe.com",      "Button", BLP_SHOWN | WS_TABSTOP | BS_PUSHBUTTON,                 0,  13, 100,  67, 13) \
    X(5, "partners.adobe.com", "Button", BLP_SHOWN | WS_TABSTOP | BS_PUSHBUTTON,                 0,  91, 100,  76, 13)
/* clang-format on */

#endif
