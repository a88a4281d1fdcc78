#pragma once
// Drives PluginMain through a TestHost's steps the way a production host would be timed: each
// row is exchanged with one memcpy, and the file goes straight to the platform's descriptor
// calls. The TestHost's own advanceState (a checked per-byte copy) and its counting file
// operations are test instruments whose cost would otherwise be charged to the plug-in.
#include "TestHost.h"

#include <cstdint>
#include <string>
#include <vector>

namespace leanhost {

// How the host handles the rows the plug-in delivers on open.
enum class Rows { Copy, Discard };

// Takes the platform's file operations in place of the TestHost's counting ones.
void UsePlatformFile();

// Points the host's dataFork at `path` (opened read-write, created when `create`).
void UseFile(testhost::TestHost& host, const std::string& path, bool create);

// The file behind dataFork must already hold the BLP2 bytes. Runs ReadStart and
// ReadContinue (FilterFile, ReadPrepare and ReadFinish too when `wholeOpen`).
int16_t Open(testhost::TestHost& host, Rows rows, bool wholeOpen);

// host.imageToSave must be set (TestHost::SetImageToSave). The options an OK in the
// dialog would leave, then the estimate and write selectors.
int16_t Save(testhost::TestHost& host, int32_t compressionKind, int32_t alphaSetting);

} // namespace leanhost
