/*
 * Gives fixed byte positions to the memory that the host and the plug-in share: one large block
 * for work on an image file, a small one for the About call, and the tables they point to. Nothing
 * here runs; after each struct, compile-time checks pin the offset and size of each field and then
 * the total, so an edit that moves or resizes something stops the build. FormatRecord carries
 * state both ways: the plug-in describes a pixel buffer in it, then calls advanceState to have the
 * host act on that buffer. Both records lead to the host window through PlatformData and to the
 * suites through SPBasicSuite.
 */
#pragma once
// The host's format plug-in parameter blocks and selectors, laid out as the host's 64-bit
// Windows build fills and reads them. Every offset and size is pinned below: the host reads its
// own memory at its own offsets, whatever this file says.
#include "PIActions.h"
#include "PISelectors.h"
#include "PITypes.h"
#include "SPBasic.h"

#include <cstddef>

using AdvanceStateProc = OSErr (*)();
using ProgressProc = void (*)(int32_t done, int32_t total);
using TestAbortProc = Boolean (*)();

// The plug-in only tests these for presence; it never calls them.
struct ResourceProcs {
    // The two 16-bit fields take bytes 0 to 3. The first pointer needs an 8-byte boundary, so
    // bytes 4 to 7 are padding that the compiler inserts.
    int16_t resourceProcsVersion;
    int16_t numResourceProcs;
    // These four pointers have full signatures where the other tables use PIUnusedProc. A function
    // pointer takes 8 bytes either way, so the checks below do not notice a changed parameter list
    // or return type.
    int16_t (*countProc)(OSType type);
    Handle (*getProc)(OSType type, int16_t index);
    void (*deleteProc)(OSType type, int16_t index);
    OSErr (*addProc)(OSType type, Handle data);
};
// Offset and size are tested together because either alone can miss a change. Were this field cut
// to one byte, numResourceProcs would still land on offset 2, and only the size half would fail.
static_assert(offsetof(ResourceProcs, resourceProcsVersion) == 0 && sizeof(ResourceProcs::resourceProcsVersion) == 2,
              "ResourceProcs.resourceProcsVersion");
static_assert(offsetof(ResourceProcs, numResourceProcs) == 2 && sizeof(ResourceProcs::numResourceProcs) == 2,
              "ResourceProcs.numResourceProcs");
// Requiring 8-byte pointers also means that the header compiles for 64-bit targets only; a 32-bit
// build stops at this check.
static_assert(offsetof(ResourceProcs, countProc) == 8 && sizeof(ResourceProcs::countProc) == 8,
              "ResourceProcs.countProc");
static_assert(offsetof(ResourceProcs, getProc) == 16 && sizeof(ResourceProcs::getProc) == 8,
              "ResourceProcs.getProc");
static_assert(offsetof(ResourceProcs, deleteProc) == 24 && sizeof(ResourceProcs::deleteProc) == 8,
              "ResourceProcs.deleteProc");
static_assert(offsetof(ResourceProcs, addProc) == 32 && sizeof(ResourceProcs::addProc) == 8,
              "ResourceProcs.addProc");
// The total covers what the field checks cannot: bytes added after the last field. Here 8 bytes of
// header and padding plus 4 pointers of 8 give 40.
static_assert(sizeof(ResourceProcs) == 40, "ResourceProcs size");

// The host's older procedure tables; the plug-in uses the suites instead.
struct HandleProcs {
    // Begins like ResourceProcs: two 16-bit fields, four bytes of padding, then pointers from
    // offset 8 on.
    int16_t handleProcsVersion;
    int16_t numHandleProcs;
    // The slots stay declared although they are not called, because a later slot is found only by
    // counting the earlier ones. Taking this one out would move disposeProc from 16 to 8, where
    // the host keeps a different function.
    PIUnusedProc newProc;
    PIUnusedProc disposeProc;
    PIUnusedProc getSizeProc;
    PIUnusedProc setSizeProc;
    PIUnusedProc lockProc;
    PIUnusedProc unlockProc;
    PIUnusedProc recoverSpaceProc;
    PIUnusedProc disposeRegularHandleProc;
};
static_assert(offsetof(HandleProcs, handleProcsVersion) == 0 && sizeof(HandleProcs::handleProcsVersion) == 2,
              "HandleProcs.handleProcsVersion");
static_assert(offsetof(HandleProcs, numHandleProcs) == 2 && sizeof(HandleProcs::numHandleProcs) == 2,
              "HandleProcs.numHandleProcs");
static_assert(offsetof(HandleProcs, newProc) == 8 && sizeof(HandleProcs::newProc) == 8,
              "HandleProcs.newProc");
static_assert(offsetof(HandleProcs, disposeProc) == 16 && sizeof(HandleProcs::disposeProc) == 8,
              "HandleProcs.disposeProc");
static_assert(offsetof(HandleProcs, getSizeProc) == 24 && sizeof(HandleProcs::getSizeProc) == 8,
              "HandleProcs.getSizeProc");
static_assert(offsetof(HandleProcs, setSizeProc) == 32 && sizeof(HandleProcs::setSizeProc) == 8,
              "HandleProcs.setSizeProc");
static_assert(offsetof(HandleProcs, lockProc) == 40 && sizeof(HandleProcs::lockProc) == 8,
              "HandleProcs.lockProc");
static_assert(offsetof(HandleProcs, unlockProc) == 48 && sizeof(HandleProcs::unlockProc) == 8,
              "HandleProcs.unlockProc");
static_assert(offsetof(HandleProcs, recoverSpaceProc) == 56 && sizeof(HandleProcs::recoverSpaceProc) == 8,
              "HandleProcs.recoverSpaceProc");
static_assert(offsetof(HandleProcs, disposeRegularHandleProc) == 64 && sizeof(HandleProcs::disposeRegularHandleProc) == 8,
              "HandleProcs.disposeRegularHandleProc");
// Eight pointers after the 8-byte start: 8 + 8 x 8 = 72. BufferProcs has the same size, so the
// totals cannot tell the two tables apart; only the names in the field checks do.
static_assert(sizeof(HandleProcs) == 72, "HandleProcs size");

// Has the shape of HandleProcs with other functions in the slots. FormatRecord holds only a
// pointer to it, so the size of this table has no effect on the offsets in the record.
struct BufferProcs {
    int16_t bufferProcsVersion;
    int16_t numBufferProcs;
    PIUnusedProc allocateProc;
    PIUnusedProc lockProc;
    PIUnusedProc unlockProc;
    PIUnusedProc freeProc;
    PIUnusedProc spaceProc;
    PIUnusedProc reserveProc;
    // The two 64-bit variants come after the six other pointers, so those keep offsets 8 to 48
    // whether or not these are present. A new slot belongs at the end for the same reason.
    PIUnusedProc allocateProc64;
    PIUnusedProc spaceProc64;
};
static_assert(offsetof(BufferProcs, bufferProcsVersion) == 0 && sizeof(BufferProcs::bufferProcsVersion) == 2,
              "BufferProcs.bufferProcsVersion");
static_assert(offsetof(BufferProcs, numBufferProcs) == 2 && sizeof(BufferProcs::numBufferProcs) == 2,
              "BufferProcs.numBufferProcs");
static_assert(offsetof(BufferProcs, allocateProc) == 8 && sizeof(BufferProcs::allocateProc) == 8,
              "BufferProcs.allocateProc");
static_assert(offsetof(BufferProcs, lockProc) == 16 && sizeof(BufferProcs::lockProc) == 8,
              "BufferProcs.lockProc");
static_assert(offsetof(BufferProcs, unlockProc) == 24 && sizeof(BufferProcs::unlockProc) == 8,
              "BufferProcs.unlockProc");
static_assert(offsetof(BufferProcs, freeProc) == 32 && sizeof(BufferProcs::freeProc) == 8,
              "BufferProcs.freeProc");
static_assert(offsetof(BufferProcs, spaceProc) == 40 && sizeof(BufferProcs::spaceProc) == 8,
              "BufferProcs.spaceProc");
static_assert(offsetof(BufferProcs, reserveProc) == 48 && sizeof(BufferProcs::reserveProc) == 8,
              "BufferProcs.reserveProc");
static_assert(offsetof(BufferProcs, allocateProc64) == 56 && sizeof(BufferProcs::allocateProc64) == 8,
              "BufferProcs.allocateProc64");
static_assert(offsetof(BufferProcs, spaceProc64) == 64 && sizeof(BufferProcs::spaceProc64) == 8,
              "BufferProcs.spaceProc64");
static_assert(sizeof(BufferProcs) == 72, "BufferProcs size");

// Embedded by value in FormatRecord, unlike the procedure tables. Its 40 bytes are bytes 972 to
// 1011 of the record, so one more field here would push platformData and everything behind it out
// of place.
struct PlugInMonitor {
    // Ten 4-byte values follow each other without gaps. None needs more than 4-byte alignment, so
    // the struct has the same layout inside the packed record as on its own.
    Fixed gamma;
    Fixed redX;
    Fixed redY;
    Fixed greenX;
    Fixed greenY;
    Fixed blueX;
    Fixed blueY;
    Fixed whiteX;
    Fixed whiteY;
    Fixed ambient;
};
static_assert(offsetof(PlugInMonitor, gamma) == 0 && sizeof(PlugInMonitor::gamma) == 4,
              "PlugInMonitor.gamma");
static_assert(offsetof(PlugInMonitor, redX) == 4 && sizeof(PlugInMonitor::redX) == 4,
              "PlugInMonitor.redX");
static_assert(offsetof(PlugInMonitor, redY) == 8 && sizeof(PlugInMonitor::redY) == 4,
              "PlugInMonitor.redY");
static_assert(offsetof(PlugInMonitor, greenX) == 12 && sizeof(PlugInMonitor::greenX) == 4,
              "PlugInMonitor.greenX");
static_assert(offsetof(PlugInMonitor, greenY) == 16 && sizeof(PlugInMonitor::greenY) == 4,
              "PlugInMonitor.greenY");
static_assert(offsetof(PlugInMonitor, blueX) == 20 && sizeof(PlugInMonitor::blueX) == 4,
              "PlugInMonitor.blueX");
static_assert(offsetof(PlugInMonitor, blueY) == 24 && sizeof(PlugInMonitor::blueY) == 4,
              "PlugInMonitor.blueY");
static_assert(offsetof(PlugInMonitor, whiteX) == 28 && sizeof(PlugInMonitor::whiteX) == 4,
              "PlugInMonitor.whiteX");
static_assert(offsetof(PlugInMonitor, whiteY) == 32 && sizeof(PlugInMonitor::whiteY) == 4,
              "PlugInMonitor.whiteY");
static_assert(offsetof(PlugInMonitor, ambient) == 36 && sizeof(PlugInMonitor::ambient) == 4,
              "PlugInMonitor.ambient");
// Tested here and again where FormatRecord embeds the struct; this one fails first and names the
// struct that really changed.
static_assert(sizeof(PlugInMonitor) == 40, "PlugInMonitor size");

// Reached by pointer from both FormatRecord and AboutRecord, so the same code can find a parent
// window for a dialog in either call.
struct PlatformData {
    // Typed void* so that this header needs no Windows header; code that passes it to a window
    // function has to cast it to HWND.
    void* hwnd; // the host's main window
};
static_assert(offsetof(PlatformData, hwnd) == 0 && sizeof(PlatformData::hwnd) == 8,
              "PlatformData.hwnd");
static_assert(sizeof(PlatformData) == 8, "PlatformData size");

// The host packs this record to 4 bytes: its 8-byte pointers sit on 4-byte boundaries.
#pragma pack(push, 4)
struct FormatRecord {
    // Four bytes long, and with the packing in force the next field follows at once at offset 4.
    // With natural alignment abortProc would start at 8 and all later fields would be read from
    // the wrong place.
    int32_t serialNumber;
    // Polled during long work; a true answer means the user wants to stop. The result code that
    // belongs to that outcome is userCanceledErr.
    TestAbortProc abortProc;
    // Only the ratio of the two arguments matters: 30 of 120 shows a quarter done. Both are signed
    // 32-bit, so a total counted in bytes must be scaled down, together with done, once it can
    // exceed 2,147,483,647.
    ProgressProc progressProc;
    int32_t maxData;
    // This and the next three fields are signed 32-bit byte counts, so a larger estimate has to be
    // limited to 2,147,483,647 before it is stored; otherwise it can turn negative.
    int32_t minDataBytes;
    int32_t maxDataBytes;
    int32_t minRsrcBytes;
    int32_t maxRsrcBytes;
    // Wide enough for a HANDLE on Windows, and a descriptor is widened into it on Linux.
    // Descriptor 0 is a valid one there, so comparing with zero is no portable test for a missing
    // file.
    intptr_t dataFork; // a Win32 file HANDLE (a file descriptor in the Linux build)
    intptr_t rsrcFork;
    void* fileSpec;
    int16_t imageMode;
    // Four bytes for both dimensions leave 16 bits for each. Sizes that do not fit go in
    // imageSize32, which has 32 bits for each.
    Point16 imageSize;
    int16_t depth;
    // Ends at byte 74, while imageHRes needs a multiple of 4, so two padding bytes follow.
    int16_t planes;
    Fixed imageHRes;
    Fixed imageVRes;
    // The three tables lie in the record itself, 256 bytes each, not behind pointers. They start
    // at 84, 340 and 596, and together they are more than half of the record.
    LookUpTable redLUT;
    LookUpTable greenLUT;
    LookUpTable blueLUT;
    // Start of the pixel buffer for the area in theRect and the planes loPlane to hiPlane. A
    // sample lies at data + row x rowBytes + column x colBytes + (plane - loPlane) x planeBytes,
    // with row and column counted from the corner of theRect. For interleaved 8-bit RGB, 100
    // pixels wide, the steps are 300, 3 and 1, so row 2, column 5, plane 1 is at 600 + 15 + 1 =
    // 616.
    void* data;
    // Eight bytes for four edges, so 16 bits each; theRect32 holds the same kind of area with 32
    // bits for each edge.
    Rect16 theRect;
    // First and last plane of the buffer, both included: 0 and 2 mean three planes, and equal
    // values mean a single one.
    int16_t loPlane;
    int16_t hiPlane;
    // Step from one pixel to the next in bytes, not in samples: three interleaved 16-bit channels
    // need 6. Two padding bytes follow, because rowBytes starts on a multiple of 4.
    int16_t colBytes;
    // Step from one row to the next. It may be larger than the pixels of a row need, so code that
    // walks the buffer must add this value and not width x colBytes.
    int32_t rowBytes;
    // Step from one plane to the next at the same pixel: the sample size in interleaved data, or
    // the size of a whole plane when planes are stored one after another.
    int32_t planeBytes;
    PlaneMap planeMap;
    // Boolean is one byte, so this flag and the next share a 4-byte unit, and two padding bytes
    // bring hostSig to 920.
    Boolean canTranspose;
    Boolean needTranspose;
    OSType hostSig;
    PIUnusedProc hostProc;
    // Two bytes at 932, then two of padding, so that revertInfo starts at 936.
    int16_t hostModes;
    Handle revertInfo;
    PIUnusedProc hostNewHdl;
    PIUnusedProc hostDisposeHdl;
    Handle imageRsrcData;
    int32_t imageRsrcSize;
    // Held by value: the fields are read straight from the record, with no pointer to test first.
    PlugInMonitor monitor;
    PlatformData* platformData;
    BufferProcs* bufferProcs;
    ResourceProcs* resourceProcs;
    PIUnusedProc processEvent;
    PIUnusedProc displayPixels;
    HandleProcs* handleProcs;
    OSType fileType;
    PIUnusedProc colorServices;
    // Hands control to the host with the buffer as data, theRect, the plane range and the byte
    // steps describe it. Those fields must be set before the call, and the buffer must stay
    // allocated until it returns. A result other than noErr ends the transfer and should be passed
    // on.
    AdvanceStateProc advanceState;
    void* propertyProcs;
    void* imageServicesProcs;
    int16_t tileWidth;
    int16_t tileHeight;
    Point16 tileOrigin;
    PIDescriptorParameters* descriptorParameters;
    // The first byte is the length and no terminator is needed, so a message has at most 255
    // bytes: 3, 'a', 'b', 'c' is "abc". The record stores just the address, so the bytes must
    // still exist when the host reads them after the plug-in has returned; a local array would be
    // gone by then.
    const unsigned char* errorString; // length-prefixed; shown only with errReportString
    int32_t maxValue;
    // Suites are acquired through this pointer, and the suite layer throws an SPErr when there is
    // none. AboutRecord carries the same pointer at another offset.
    SPBasicSuite* sSPBasic;
    // Has the type that PIDialog::RunModal takes as its first argument, so a dialog opened during
    // a format call can be given this value.
    SPPluginRef plugInRef;
    int32_t transparentIndex;
    Handle iCCprofileData;
    int32_t iCCprofileSize;
    int32_t canUseICCProfiles;
    int32_t lutCount;
    int32_t preferredColorModes;
    int32_t convertMode;
    VPoint preferredSize;
    int32_t imageIndex;
    // The value 0 is also the index of the first plane, so it does not show by itself that there
    // is transparency; planes has to be read with it. With four planes, numbered 0 to 3, the
    // transparent one is the last.
    int32_t transparencyPlane; // plane index of transparency: 3 with four planes, else 0
    int32_t transparencyMatting;
    void* channelPortProcs;
    void* documentInfo;
    // A single byte at 1208. The next field needs a multiple of 4, so three padding bytes follow,
    // as they do after openAsSmartObject and isTextLayer.
    Boolean openForPreview;
    int32_t browserRotation;
    // The host's half of an agreement on coordinates: the plug-in looks here first and answers in
    // the next field. Without that answer the 16-bit imageSize and theRect remain the ones in use.
    int32_t HostSupports32BitCoordinates;
    int32_t PluginUsing32BitCoordinates;
    // Twice as wide as imageSize. An image 40,000 pixels wide fits here but is beyond the 32,767
    // that a signed 16-bit dimension can hold.
    VPoint imageSize32;
    VRect theRect32;
    OSType requestedFileProperty;
    int32_t filePropertyValue;
    int32_t fileCount;
    Handle xmp;
    int32_t supportsSkipFile;
    // Two one-byte flags side by side, then two bytes of padding before bulkMask.
    Boolean extractQuickThumbnail;
    Boolean hostInSecondaryThread;
    int32_t bulkMask;
    // Needs just a 4-byte boundary under the packing. It lies on an 8-byte one, 1280, only because
    // bulkMask fills the four bytes before it.
    int64_t bulkFlags;
    int32_t presetCount;
    Handle presetNames;
    Handle presetData;
    int32_t settingsChecksum;
    void* fileSpec2;
    int32_t layerData;
    void* layerName;
    void* renderRecord;
    void* bulkParams;
    Boolean openAsSmartObject;
    void* layerMetaData;
    void* finalSpec;
    Boolean isTextLayer;
    void* textDescriptor;
    // This flag and the next three fill bytes 1380 to 1383 exactly, so blendMode follows without
    // padding. A fifth flag here would move blendMode to 1388.
    Boolean isGroupDivider;
    Boolean isGroupStart;
    Boolean isVisible;
    Boolean isLocked;
    OSType blendMode;
    // One unsigned byte, so 0 to 255; it should not pass through a signed char, where values above
    // 127 turn negative. Three padding bytes follow.
    uint8_t opacity;
    void* bulkExtraData;
    void* fileSpecX;
    // Two bytes wide, as is the next field, unlike the one-byte Boolean flags around them.
    // Declared as Boolean, the pair would take two bytes in place of four.
    int16_t hostSupportsPOSIXIO;
    int16_t pluginUsingPOSIXIO;
    // A 32-bit descriptor of its own, apart from the 64-bit dataFork, so setting one does not
    // change the other.
    int32_t posixFileDescriptor;
    // Three one-byte flags at 1416 to 1418. The byte array behind them needs no alignment, so it
    // starts at the odd offset 1419.
    Boolean hostSupportsPluginOpeningFile;
    Boolean hostSupportsSingleOpenToBulkSwitch;
    Boolean pluginWantsSingleOpenToBulkSwitch;
    // A field carved out of this space must shrink the array by the bytes it takes, alignment
    // included, so that the record keeps its length.
    uint8_t reserved[50];
};
#pragma pack(pop)
static_assert(offsetof(FormatRecord, serialNumber) == 0 && sizeof(FormatRecord::serialNumber) == 4,
              "FormatRecord.serialNumber");
static_assert(offsetof(FormatRecord, abortProc) == 4 && sizeof(FormatRecord::abortProc) == 8,
              "FormatRecord.abortProc");
static_assert(offsetof(FormatRecord, progressProc) == 12 && sizeof(FormatRecord::progressProc) == 8,
              "FormatRecord.progressProc");
static_assert(offsetof(FormatRecord, maxData) == 20 && sizeof(FormatRecord::maxData) == 4,
              "FormatRecord.maxData");
static_assert(offsetof(FormatRecord, minDataBytes) == 24 && sizeof(FormatRecord::minDataBytes) == 4,
              "FormatRecord.minDataBytes");
static_assert(offsetof(FormatRecord, maxDataBytes) == 28 && sizeof(FormatRecord::maxDataBytes) == 4,
              "FormatRecord.maxDataBytes");
static_assert(offsetof(FormatRecord, minRsrcBytes) == 32 && sizeof(FormatRecord::minRsrcBytes) == 4,
              "FormatRecord.minRsrcBytes");
static_assert(offsetof(FormatRecord, maxRsrcBytes) == 36 && sizeof(FormatRecord::maxRsrcBytes) == 4,
              "FormatRecord.maxRsrcBytes");
static_assert(offsetof(FormatRecord, dataFork) == 40 && sizeof(FormatRecord::dataFork) == 8,
              "FormatRecord.dataFork");
static_assert(offsetof(FormatRecord, rsrcFork) == 48 && sizeof(FormatRecord::rsrcFork) == 8,
              "FormatRecord.rsrcFork");
static_assert(offsetof(FormatRecord, fileSpec) == 56 && sizeof(FormatRecord::fileSpec) == 8,
              "FormatRecord.fileSpec");
static_assert(offsetof(FormatRecord, imageMode) == 64 && sizeof(FormatRecord::imageMode) == 2,
              "FormatRecord.imageMode");
static_assert(offsetof(FormatRecord, imageSize) == 66 && sizeof(FormatRecord::imageSize) == 4,
              "FormatRecord.imageSize");
static_assert(offsetof(FormatRecord, depth) == 70 && sizeof(FormatRecord::depth) == 2,
              "FormatRecord.depth");
// A case where the size half is needed: widened to 4 bytes, planes would just swallow the padding
// behind it, and imageHRes and all later fields would keep their offsets.
static_assert(offsetof(FormatRecord, planes) == 72 && sizeof(FormatRecord::planes) == 2,
              "FormatRecord.planes");
static_assert(offsetof(FormatRecord, imageHRes) == 76 && sizeof(FormatRecord::imageHRes) == 4,
              "FormatRecord.imageHRes");
static_assert(offsetof(FormatRecord, imageVRes) == 80 && sizeof(FormatRecord::imageVRes) == 4,
              "FormatRecord.imageVRes");
static_assert(offsetof(FormatRecord, redLUT) == 84 && sizeof(FormatRecord::redLUT) == 256,
              "FormatRecord.redLUT");
static_assert(offsetof(FormatRecord, greenLUT) == 340 && sizeof(FormatRecord::greenLUT) == 256,
              "FormatRecord.greenLUT");
static_assert(offsetof(FormatRecord, blueLUT) == 596 && sizeof(FormatRecord::blueLUT) == 256,
              "FormatRecord.blueLUT");
// 84 + 3 x 256 = 852, which is 4 past a multiple of 8. Read and write such pointer fields through
// the record; a void** to one would promise an alignment that it does not have.
static_assert(offsetof(FormatRecord, data) == 852 && sizeof(FormatRecord::data) == 8,
              "FormatRecord.data");
static_assert(offsetof(FormatRecord, theRect) == 860 && sizeof(FormatRecord::theRect) == 8,
              "FormatRecord.theRect");
static_assert(offsetof(FormatRecord, loPlane) == 868 && sizeof(FormatRecord::loPlane) == 2,
              "FormatRecord.loPlane");
static_assert(offsetof(FormatRecord, hiPlane) == 870 && sizeof(FormatRecord::hiPlane) == 2,
              "FormatRecord.hiPlane");
static_assert(offsetof(FormatRecord, colBytes) == 872 && sizeof(FormatRecord::colBytes) == 2,
              "FormatRecord.colBytes");
static_assert(offsetof(FormatRecord, rowBytes) == 876 && sizeof(FormatRecord::rowBytes) == 4,
              "FormatRecord.rowBytes");
static_assert(offsetof(FormatRecord, planeBytes) == 880 && sizeof(FormatRecord::planeBytes) == 4,
              "FormatRecord.planeBytes");
static_assert(offsetof(FormatRecord, planeMap) == 884 && sizeof(FormatRecord::planeMap) == 32,
              "FormatRecord.planeMap");
static_assert(offsetof(FormatRecord, canTranspose) == 916 && sizeof(FormatRecord::canTranspose) == 1,
              "FormatRecord.canTranspose");
static_assert(offsetof(FormatRecord, needTranspose) == 917 && sizeof(FormatRecord::needTranspose) == 1,
              "FormatRecord.needTranspose");
static_assert(offsetof(FormatRecord, hostSig) == 920 && sizeof(FormatRecord::hostSig) == 4,
              "FormatRecord.hostSig");
static_assert(offsetof(FormatRecord, hostProc) == 924 && sizeof(FormatRecord::hostProc) == 8,
              "FormatRecord.hostProc");
static_assert(offsetof(FormatRecord, hostModes) == 932 && sizeof(FormatRecord::hostModes) == 2,
              "FormatRecord.hostModes");
static_assert(offsetof(FormatRecord, revertInfo) == 936 && sizeof(FormatRecord::revertInfo) == 8,
              "FormatRecord.revertInfo");
static_assert(offsetof(FormatRecord, hostNewHdl) == 944 && sizeof(FormatRecord::hostNewHdl) == 8,
              "FormatRecord.hostNewHdl");
static_assert(offsetof(FormatRecord, hostDisposeHdl) == 952 && sizeof(FormatRecord::hostDisposeHdl) == 8,
              "FormatRecord.hostDisposeHdl");
static_assert(offsetof(FormatRecord, imageRsrcData) == 960 && sizeof(FormatRecord::imageRsrcData) == 8,
              "FormatRecord.imageRsrcData");
static_assert(offsetof(FormatRecord, imageRsrcSize) == 968 && sizeof(FormatRecord::imageRsrcSize) == 4,
              "FormatRecord.imageRsrcSize");
// 972 + 40 = 1012, the offset of platformData, so there is no gap on either side of the embedded
// struct.
static_assert(offsetof(FormatRecord, monitor) == 972 && sizeof(FormatRecord::monitor) == 40,
              "FormatRecord.monitor");
static_assert(offsetof(FormatRecord, platformData) == 1012 && sizeof(FormatRecord::platformData) == 8,
              "FormatRecord.platformData");
static_assert(offsetof(FormatRecord, bufferProcs) == 1020 && sizeof(FormatRecord::bufferProcs) == 8,
              "FormatRecord.bufferProcs");
static_assert(offsetof(FormatRecord, resourceProcs) == 1028 && sizeof(FormatRecord::resourceProcs) == 8,
              "FormatRecord.resourceProcs");
static_assert(offsetof(FormatRecord, processEvent) == 1036 && sizeof(FormatRecord::processEvent) == 8,
              "FormatRecord.processEvent");
static_assert(offsetof(FormatRecord, displayPixels) == 1044 && sizeof(FormatRecord::displayPixels) == 8,
              "FormatRecord.displayPixels");
static_assert(offsetof(FormatRecord, handleProcs) == 1052 && sizeof(FormatRecord::handleProcs) == 8,
              "FormatRecord.handleProcs");
static_assert(offsetof(FormatRecord, fileType) == 1060 && sizeof(FormatRecord::fileType) == 4,
              "FormatRecord.fileType");
static_assert(offsetof(FormatRecord, colorServices) == 1064 && sizeof(FormatRecord::colorServices) == 8,
              "FormatRecord.colorServices");
static_assert(offsetof(FormatRecord, advanceState) == 1072 && sizeof(FormatRecord::advanceState) == 8,
              "FormatRecord.advanceState");
static_assert(offsetof(FormatRecord, propertyProcs) == 1080 && sizeof(FormatRecord::propertyProcs) == 8,
              "FormatRecord.propertyProcs");
static_assert(offsetof(FormatRecord, imageServicesProcs) == 1088 && sizeof(FormatRecord::imageServicesProcs) == 8,
              "FormatRecord.imageServicesProcs");
static_assert(offsetof(FormatRecord, tileWidth) == 1096 && sizeof(FormatRecord::tileWidth) == 2,
              "FormatRecord.tileWidth");
static_assert(offsetof(FormatRecord, tileHeight) == 1098 && sizeof(FormatRecord::tileHeight) == 2,
              "FormatRecord.tileHeight");
static_assert(offsetof(FormatRecord, tileOrigin) == 1100 && sizeof(FormatRecord::tileOrigin) == 4,
              "FormatRecord.tileOrigin");
static_assert(offsetof(FormatRecord, descriptorParameters) == 1104 && sizeof(FormatRecord::descriptorParameters) == 8,
              "FormatRecord.descriptorParameters");
static_assert(offsetof(FormatRecord, errorString) == 1112 && sizeof(FormatRecord::errorString) == 8,
              "FormatRecord.errorString");
static_assert(offsetof(FormatRecord, maxValue) == 1120 && sizeof(FormatRecord::maxValue) == 4,
              "FormatRecord.maxValue");
static_assert(offsetof(FormatRecord, sSPBasic) == 1124 && sizeof(FormatRecord::sSPBasic) == 8,
              "FormatRecord.sSPBasic");
static_assert(offsetof(FormatRecord, plugInRef) == 1132 && sizeof(FormatRecord::plugInRef) == 8,
              "FormatRecord.plugInRef");
static_assert(offsetof(FormatRecord, transparentIndex) == 1140 && sizeof(FormatRecord::transparentIndex) == 4,
              "FormatRecord.transparentIndex");
static_assert(offsetof(FormatRecord, iCCprofileData) == 1144 && sizeof(FormatRecord::iCCprofileData) == 8,
              "FormatRecord.iCCprofileData");
static_assert(offsetof(FormatRecord, iCCprofileSize) == 1152 && sizeof(FormatRecord::iCCprofileSize) == 4,
              "FormatRecord.iCCprofileSize");
static_assert(offsetof(FormatRecord, canUseICCProfiles) == 1156 && sizeof(FormatRecord::canUseICCProfiles) == 4,
              "FormatRecord.canUseICCProfiles");
static_assert(offsetof(FormatRecord, lutCount) == 1160 && sizeof(FormatRecord::lutCount) == 4,
              "FormatRecord.lutCount");
static_assert(offsetof(FormatRecord, preferredColorModes) == 1164 && sizeof(FormatRecord::preferredColorModes) == 4,
              "FormatRecord.preferredColorModes");
static_assert(offsetof(FormatRecord, convertMode) == 1168 && sizeof(FormatRecord::convertMode) == 4,
              "FormatRecord.convertMode");
static_assert(offsetof(FormatRecord, preferredSize) == 1172 && sizeof(FormatRecord::preferredSize) == 8,
              "FormatRecord.preferredSize");
static_assert(offsetof(FormatRecord, imageIndex) == 1180 && sizeof(FormatRecord::imageIndex) == 4,
              "FormatRecord.imageIndex");
static_assert(offsetof(FormatRecord, transparencyPlane) == 1184 && sizeof(FormatRecord::transparencyPlane) == 4,
              "FormatRecord.transparencyPlane");
static_assert(offsetof(FormatRecord, transparencyMatting) == 1188 && sizeof(FormatRecord::transparencyMatting) == 4,
              "FormatRecord.transparencyMatting");
static_assert(offsetof(FormatRecord, channelPortProcs) == 1192 && sizeof(FormatRecord::channelPortProcs) == 8,
              "FormatRecord.channelPortProcs");
static_assert(offsetof(FormatRecord, documentInfo) == 1200 && sizeof(FormatRecord::documentInfo) == 8,
              "FormatRecord.documentInfo");
static_assert(offsetof(FormatRecord, openForPreview) == 1208 && sizeof(FormatRecord::openForPreview) == 1,
              "FormatRecord.openForPreview");
static_assert(offsetof(FormatRecord, browserRotation) == 1212 && sizeof(FormatRecord::browserRotation) == 4,
              "FormatRecord.browserRotation");
static_assert(offsetof(FormatRecord, HostSupports32BitCoordinates) == 1216 && sizeof(FormatRecord::HostSupports32BitCoordinates) == 4,
              "FormatRecord.HostSupports32BitCoordinates");
static_assert(offsetof(FormatRecord, PluginUsing32BitCoordinates) == 1220 && sizeof(FormatRecord::PluginUsing32BitCoordinates) == 4,
              "FormatRecord.PluginUsing32BitCoordinates");
static_assert(offsetof(FormatRecord, imageSize32) == 1224 && sizeof(FormatRecord::imageSize32) == 8,
              "FormatRecord.imageSize32");
// The 16 bytes from 1232 end at 1248, where requestedFileProperty starts.
static_assert(offsetof(FormatRecord, theRect32) == 1232 && sizeof(FormatRecord::theRect32) == 16,
              "FormatRecord.theRect32");
static_assert(offsetof(FormatRecord, requestedFileProperty) == 1248 && sizeof(FormatRecord::requestedFileProperty) == 4,
              "FormatRecord.requestedFileProperty");
static_assert(offsetof(FormatRecord, filePropertyValue) == 1252 && sizeof(FormatRecord::filePropertyValue) == 4,
              "FormatRecord.filePropertyValue");
static_assert(offsetof(FormatRecord, fileCount) == 1256 && sizeof(FormatRecord::fileCount) == 4,
              "FormatRecord.fileCount");
static_assert(offsetof(FormatRecord, xmp) == 1260 && sizeof(FormatRecord::xmp) == 8,
              "FormatRecord.xmp");
static_assert(offsetof(FormatRecord, supportsSkipFile) == 1268 && sizeof(FormatRecord::supportsSkipFile) == 4,
              "FormatRecord.supportsSkipFile");
static_assert(offsetof(FormatRecord, extractQuickThumbnail) == 1272 && sizeof(FormatRecord::extractQuickThumbnail) == 1,
              "FormatRecord.extractQuickThumbnail");
static_assert(offsetof(FormatRecord, hostInSecondaryThread) == 1273 && sizeof(FormatRecord::hostInSecondaryThread) == 1,
              "FormatRecord.hostInSecondaryThread");
static_assert(offsetof(FormatRecord, bulkMask) == 1276 && sizeof(FormatRecord::bulkMask) == 4,
              "FormatRecord.bulkMask");
static_assert(offsetof(FormatRecord, bulkFlags) == 1280 && sizeof(FormatRecord::bulkFlags) == 8,
              "FormatRecord.bulkFlags");
static_assert(offsetof(FormatRecord, presetCount) == 1288 && sizeof(FormatRecord::presetCount) == 4,
              "FormatRecord.presetCount");
static_assert(offsetof(FormatRecord, presetNames) == 1292 && sizeof(FormatRecord::presetNames) == 8,
              "FormatRecord.presetNames");
static_assert(offsetof(FormatRecord, presetData) == 1300 && sizeof(FormatRecord::presetData) == 8,
              "FormatRecord.presetData");
static_assert(offsetof(FormatRecord, settingsChecksum) == 1308 && sizeof(FormatRecord::settingsChecksum) == 4,
              "FormatRecord.settingsChecksum");
static_assert(offsetof(FormatRecord, fileSpec2) == 1312 && sizeof(FormatRecord::fileSpec2) == 8,
              "FormatRecord.fileSpec2");
static_assert(offsetof(FormatRecord, layerData) == 1320 && sizeof(FormatRecord::layerData) == 4,
              "FormatRecord.layerData");
static_assert(offsetof(FormatRecord, layerName) == 1324 && sizeof(FormatRecord::layerName) == 8,
              "FormatRecord.layerName");
static_assert(offsetof(FormatRecord, renderRecord) == 1332 && sizeof(FormatRecord::renderRecord) == 8,
              "FormatRecord.renderRecord");
static_assert(offsetof(FormatRecord, bulkParams) == 1340 && sizeof(FormatRecord::bulkParams) == 8,
              "FormatRecord.bulkParams");
static_assert(offsetof(FormatRecord, openAsSmartObject) == 1348 && sizeof(FormatRecord::openAsSmartObject) == 1,
              "FormatRecord.openAsSmartObject");
static_assert(offsetof(FormatRecord, layerMetaData) == 1352 && sizeof(FormatRecord::layerMetaData) == 8,
              "FormatRecord.layerMetaData");
static_assert(offsetof(FormatRecord, finalSpec) == 1360 && sizeof(FormatRecord::finalSpec) == 8,
              "FormatRecord.finalSpec");
static_assert(offsetof(FormatRecord, isTextLayer) == 1368 && sizeof(FormatRecord::isTextLayer) == 1,
              "FormatRecord.isTextLayer");
static_assert(offsetof(FormatRecord, textDescriptor) == 1372 && sizeof(FormatRecord::textDescriptor) == 8,
              "FormatRecord.textDescriptor");
static_assert(offsetof(FormatRecord, isGroupDivider) == 1380 && sizeof(FormatRecord::isGroupDivider) == 1,
              "FormatRecord.isGroupDivider");
static_assert(offsetof(FormatRecord, isGroupStart) == 1381 && sizeof(FormatRecord::isGroupStart) == 1,
              "FormatRecord.isGroupStart");
static_assert(offsetof(FormatRecord, isVisible) == 1382 && sizeof(FormatRecord::isVisible) == 1,
              "FormatRecord.isVisible");
static_assert(offsetof(FormatRecord, isLocked) == 1383 && sizeof(FormatRecord::isLocked) == 1,
              "FormatRecord.isLocked");
static_assert(offsetof(FormatRecord, blendMode) == 1384 && sizeof(FormatRecord::blendMode) == 4,
              "FormatRecord.blendMode");
static_assert(offsetof(FormatRecord, opacity) == 1388 && sizeof(FormatRecord::opacity) == 1,
              "FormatRecord.opacity");
static_assert(offsetof(FormatRecord, bulkExtraData) == 1392 && sizeof(FormatRecord::bulkExtraData) == 8,
              "FormatRecord.bulkExtraData");
static_assert(offsetof(FormatRecord, fileSpecX) == 1400 && sizeof(FormatRecord::fileSpecX) == 8,
              "FormatRecord.fileSpecX");
static_assert(offsetof(FormatRecord, hostSupportsPOSIXIO) == 1408 && sizeof(FormatRecord::hostSupportsPOSIXIO) == 2,
              "FormatRecord.hostSupportsPOSIXIO");
static_assert(offsetof(FormatRecord, pluginUsingPOSIXIO) == 1410 && sizeof(FormatRecord::pluginUsingPOSIXIO) == 2,
              "FormatRecord.pluginUsingPOSIXIO");
static_assert(offsetof(FormatRecord, posixFileDescriptor) == 1412 && sizeof(FormatRecord::posixFileDescriptor) == 4,
              "FormatRecord.posixFileDescriptor");
static_assert(offsetof(FormatRecord, hostSupportsPluginOpeningFile) == 1416 && sizeof(FormatRecord::hostSupportsPluginOpeningFile) == 1,
              "FormatRecord.hostSupportsPluginOpeningFile");
static_assert(offsetof(FormatRecord, hostSupportsSingleOpenToBulkSwitch) == 1417 && sizeof(FormatRecord::hostSupportsSingleOpenToBulkSwitch) == 1,
              "FormatRecord.hostSupportsSingleOpenToBulkSwitch");
static_assert(offsetof(FormatRecord, pluginWantsSingleOpenToBulkSwitch) == 1418 && sizeof(FormatRecord::pluginWantsSingleOpenToBulkSwitch) == 1,
              "FormatRecord.pluginWantsSingleOpenToBulkSwitch");
// Needed besides the total: with 51 to 53 bytes here the record would still round to 1472, so only
// this check holds the array at 50.
static_assert(offsetof(FormatRecord, reserved) == 1419 && sizeof(FormatRecord::reserved) == 50,
              "FormatRecord.reserved");
// The last field ends at 1419 + 50 = 1469, and the 4-byte alignment of the record rounds that up
// to 1472.
static_assert(sizeof(FormatRecord) == 1472, "FormatRecord size");

// Declared after the packing is popped, so it has natural alignment. It has no file or image
// fields, just what is needed to show a dialog and reach the suites.
struct AboutRecord {
    PlatformData* platformData;
    // At offset 8 here but at 1124 in FormatRecord, so neither record can be read through a
    // pointer to the other; shared code should take the suite pointer itself.
    SPBasicSuite* sSPBasic;
    SPPluginRef plugInRef;
    // Fills the block up to the length the host uses; no field of the plug-in's own belongs in it.
    char reserved[244];
};
static_assert(offsetof(AboutRecord, platformData) == 0 && sizeof(AboutRecord::platformData) == 8,
              "AboutRecord.platformData");
static_assert(offsetof(AboutRecord, sSPBasic) == 8 && sizeof(AboutRecord::sSPBasic) == 8,
              "AboutRecord.sSPBasic");
static_assert(offsetof(AboutRecord, plugInRef) == 16 && sizeof(AboutRecord::plugInRef) == 8,
              "AboutRecord.plugInRef");
static_assert(offsetof(AboutRecord, reserved) == 24 && sizeof(AboutRecord::reserved) == 244,
              "AboutRecord.reserved");
// The fields end at 24 + 244 = 268, and the 8-byte alignment of the pointers rounds that up to
// 272. Under the packing of FormatRecord it would stay 268, so this check also proves that the pop
// took effect.
static_assert(sizeof(AboutRecord) == 272, "AboutRecord size");
