// The plug-in's dialogs and strings for the headless dialog layer, expanded from the same
// lists as the resource script.
#include "DialogTemplates.h"
#include "dialog/PIDialogHeadless.h"
#include "resources/StringTable.h"

#include <iterator>

namespace {

// Takes four of the nine values in a row; the extended style, position and size are dropped. The
// emblem's row passes the number BLP_EMBLEM_BITMAP as its text, so that field has to accept an
// integer as well as a string.
#define BLP_CONTROL_RECORD(id, text, windowClass, style, exStyle, x, y, width, height)             \
    {id, text, windowClass, style},

const PIControlTemplate kOptionsControls[] = {BLP_OPTIONS_CONTROLS(BLP_CONTROL_RECORD)};
const PIControlTemplate kAboutControls[] = {BLP_ABOUT_CONTROLS(BLP_CONTROL_RECORD)};

#undef BLP_CONTROL_RECORD

// The control counts come from the arrays, so a row added to a list needs no change here.
const PIDialogTemplate kDialogs[] = {
    {BLP_OPTIONS_DIALOG, BLP_OPTIONS_CAPTION, BLP_OPTIONS_STYLE, kOptionsControls,
     std::size(kOptionsControls)},
    {BLP_ABOUT_DIALOG, BLP_ABOUT_CAPTION, BLP_ABOUT_STYLE, kAboutControls,
     std::size(kAboutControls)},
};

#define BLP_STRING_RECORD(id, text) {id, text},

const PIStringResource kStrings[] = {BLP_STRING_TABLE(BLP_STRING_RECORD)};

#undef BLP_STRING_RECORD

} // namespace

const PIResourceModule gPluginResources = {kDialogs, std::size(kDialogs), kStrings,
                                           std::size(kStrings)};
