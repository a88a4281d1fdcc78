#pragma once
// Result codes the plug-in stores in the host's result word.
#include "PITypes.h"

constexpr OSErr noErr = 0;
constexpr OSErr readErr = -19;
constexpr OSErr writErr = -20;
constexpr OSErr dskFulErr = -34;
constexpr OSErr eofErr = -39;
constexpr OSErr paramErr = -50;
constexpr OSErr memFullErr = -108;
constexpr OSErr userCanceledErr = -128;
constexpr OSErr errMissingParameter = -1715;
constexpr OSErr formatCannotRead = -30501;
constexpr OSErr errPlugInHostInsufficient = -30900;
// The host shows the record's errorString to the user only with this code.
constexpr OSErr errReportString = -30904;

// What the suite layer throws when there is no basic suite to acquire through.
constexpr SPErr kSPBadParameterError = 0x5061726d; // 'Parm'
constexpr SPErr kSPSuiteNotFoundError = 0x53214664; // 'S!Fd'
