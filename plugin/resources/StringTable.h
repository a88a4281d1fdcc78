/* The plug-in's string table, expanded by the resource script and by the headless
   dialog model. BLP_STRING_TABLE(X) calls X(id, text) per string. Keep this file UTF-8:
   the resource script reads it with code page 65001. Strings 16989 to 16994 are carried
   for the host's conventions; nothing in the plug-in shows them. */
#ifndef BLP_STRING_TABLE_H
#define BLP_STRING_TABLE_H

#define BLP_ABOUT_TEXT 16000

/* clang-format off */
#define BLP_STRING_TABLE(X)                                                                    \
    X(BLP_ABOUT_TEXT, "BLP\n"                                                                  \
                      "\n"                                                                     \
                      "Version 1.0 Release 1 (08/10/2013)\n"                                   \
                      "Copyright (C) 2013 Quartz Lantern.\n"                                   \
                      "Free software, provided as is, without any warranty.\n"                 \
                      "\n"                                                                     \
                      "A BLP image format plugin for Adobe Photoshop®.")                       \
    X(16989, "BLP: ref num=^0.")                                                               \
    X(16990, "An integer is required between ^1 and ^2.")                                      \
    X(16991, "A decimal number is required between ^1 and ^2.")                               \
    X(16992, "This plug-in requires Adobe Photoshop® ^1 or later functionality.")              \
    X(16993, "This plug-in is incompatible with this version of the host program.")            \
    X(16994, "the required suite \\'^0\\' is unavailable")
/* clang-format on */

#endif
