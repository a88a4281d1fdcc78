#pragma once
// The names scripts and GIMP call the plug-in by.

constexpr char kPlugInBinary[] = "file-blp";
constexpr char kLoadProc[] = "file-blp-load";
constexpr char kThumbProc[] = "file-blp-load-thumb";
constexpr char kSaveProc[] = "file-blp-save";
constexpr char kSave2Proc[] = "file-blp-save2";
