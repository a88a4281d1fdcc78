/*
 * Gives compile-time offsets and sizes for the records and callback tables a 64-bit test host
 * exchanges with a plug-in, with no C++ struct standing for the layouts themselves. Each record
 * has a namespace holding its total size in kSize, one Field per member, and kFields, which
 * gathers those members in ascending offset order. A host can reserve kSize bytes and place a
 * value at record start plus offset, while a layout check can walk kFields and compare it with
 * another declaration. Nothing here is computed from anything else, so a changed layout means
 * editing the Field, the offsets after it and kSize together.
 */
#pragma once
// The host's records and suite tables on 64-bit Windows, written down from the host's published
// table, field by field. Test hosts lay out what they hand the plug-in from this file alone: a
// host built from the plug-in's own headers would share any layout error the plug-in has.
#include <cstdint>

namespace hostabi {

// One member's place within its record. It is an aggregate filled by position, and offset and size
// share a type, so swapping the two numbers still compiles: {4, 8} means eight bytes starting at
// byte 4, not four bytes starting at byte 8.
struct Field {
    // Counted in bytes from the start of the member's own record. For a record embedded in
    // another, add the outer offset: redY inside the monitor member of FormatRecord lies at 972 +
    // 8 = 980.
    uint32_t offset;
    // The member's full width in bytes, an array counted whole. Padding after the member is left
    // out, so offset + size may be less than the next member's offset.
    uint32_t size;
    // Points at a string literal, so it stays valid for the whole run and is never freed. Names
    // repeat between records (lockProc is in both handleProcs and bufferProcs), so a message needs
    // the record's name as well.
    const char* name;
};

// FormatRecord
namespace format {
// The bytes to reserve for the whole record, tail padding included. The last member ends at 1419 +
// 50 = 1469, and rounding up to a multiple of 4 gives 1472.
constexpr uint32_t kSize = 1472;
constexpr Field serialNumber{0, 4, "serialNumber"};
// Eight bytes wide yet at offset 4, which shows that this record is packed to 4-byte boundaries.
// Natural 64-bit alignment would put it at 8 and shift what follows. In a record that starts on an
// 8-byte boundary this slot is misaligned for a pointer, so copy the value in and out by bytes
// instead of dereferencing a cast pointer.
constexpr Field abortProc{4, 8, "abortProc"};
constexpr Field progressProc{12, 8, "progressProc"};
constexpr Field maxData{20, 4, "maxData"};
constexpr Field minDataBytes{24, 4, "minDataBytes"};
constexpr Field maxDataBytes{28, 4, "maxDataBytes"};
constexpr Field minRsrcBytes{32, 4, "minRsrcBytes"};
constexpr Field maxRsrcBytes{36, 4, "maxRsrcBytes"};
constexpr Field dataFork{40, 8, "dataFork"};
constexpr Field rsrcFork{48, 8, "rsrcFork"};
constexpr Field fileSpec{56, 8, "fileSpec"};
constexpr Field imageMode{64, 2, "imageMode"};
// Starts at 66, directly after the two bytes of imageMode. A single 32-bit integer would be
// aligned to 68 even under 4-byte packing, so a matching struct needs a type with 2-byte alignment
// here, such as a pair of 16-bit values.
constexpr Field imageSize{66, 4, "imageSize"};
constexpr Field depth{70, 2, "depth"};
constexpr Field planes{72, 2, "planes"};
// planes ends at 74, so bytes 74 and 75 are padding that brings this four-byte member to a
// multiple of 4.
constexpr Field imageHRes{76, 4, "imageHRes"};
constexpr Field imageVRes{80, 4, "imageVRes"};
// The three 256-byte tables lie back to back: 84 + 256 = 340, 340 + 256 = 596, 596 + 256 = 852,
// where data begins. Writing past the end of one lands in the next, and past the third in data.
constexpr Field redLUT{84, 256, "redLUT"};
constexpr Field greenLUT{340, 256, "greenLUT"};
constexpr Field blueLUT{596, 256, "blueLUT"};
// 852 is a multiple of 4 but not of 8, so this is another eight-byte member that natural alignment
// would move, here to 856.
constexpr Field data{852, 8, "data"};
constexpr Field theRect{860, 8, "theRect"};
constexpr Field loPlane{868, 2, "loPlane"};
constexpr Field hiPlane{870, 2, "hiPlane"};
constexpr Field colBytes{872, 2, "colBytes"};
// Two bytes of padding precede it, since colBytes ends at 874. Taking colBytes for a four-byte
// member would leave the offsets unchanged but read the padding as part of the value.
constexpr Field rowBytes{876, 4, "rowBytes"};
constexpr Field planeBytes{880, 4, "planeBytes"};
// The size covers the whole map, 884 + 32 = 916. The width of one entry is not recorded here, so
// code that fills it has to know that separately.
constexpr Field planeMap{884, 32, "planeMap"};
constexpr Field canTranspose{916, 1, "canTranspose"};
constexpr Field needTranspose{917, 1, "needTranspose"};
// The two one-byte flags before it end at 918, and two bytes of padding follow them.
constexpr Field hostSig{920, 4, "hostSig"};
constexpr Field hostProc{924, 8, "hostProc"};
constexpr Field hostModes{932, 2, "hostModes"};
// hostModes ends at 934, and 936 is the next multiple of 4.
constexpr Field revertInfo{936, 8, "revertInfo"};
constexpr Field hostNewHdl{944, 8, "hostNewHdl"};
constexpr Field hostDisposeHdl{952, 8, "hostDisposeHdl"};
constexpr Field imageRsrcData{960, 8, "imageRsrcData"};
constexpr Field imageRsrcSize{968, 4, "imageRsrcSize"};
// Stored in place, not through a pointer: its 40 bytes equal monitor::kSize, and imageRsrcSize
// ends exactly where it starts. Inside this namespace the plain name monitor means this Field, so
// the record's own constants need hostabi::monitor.
constexpr Field monitor{972, 40, "monitor"};
constexpr Field platformData{1012, 8, "platformData"};
// Eight bytes is room for a pointer only, as the table itself takes bufferProcs::kSize, 72 bytes.
// A host therefore builds the table elsewhere and keeps it alive for as long as the record refers
// to it. The same holds for resourceProcs and handleProcs below.
constexpr Field bufferProcs{1020, 8, "bufferProcs"};
constexpr Field resourceProcs{1028, 8, "resourceProcs"};
constexpr Field processEvent{1036, 8, "processEvent"};
constexpr Field displayPixels{1044, 8, "displayPixels"};
constexpr Field handleProcs{1052, 8, "handleProcs"};
constexpr Field fileType{1060, 4, "fileType"};
constexpr Field colorServices{1064, 8, "colorServices"};
constexpr Field advanceState{1072, 8, "advanceState"};
constexpr Field propertyProcs{1080, 8, "propertyProcs"};
constexpr Field imageServicesProcs{1088, 8, "imageServicesProcs"};
constexpr Field tileWidth{1096, 2, "tileWidth"};
constexpr Field tileHeight{1098, 2, "tileHeight"};
constexpr Field tileOrigin{1100, 4, "tileOrigin"};
// Also pointer-sized, while the record of that name takes 32 bytes. That record in turn has
// eight-byte slots for the write and read descriptor tables, so a host has three separate blocks
// to lay out behind this one member.
constexpr Field descriptorParameters{1104, 8, "descriptorParameters"};
constexpr Field errorString{1112, 8, "errorString"};
constexpr Field maxValue{1120, 4, "maxValue"};
// The same name sits at offset 8 in AboutRecord, so code that serves both records must pick the
// Field from the right namespace.
constexpr Field sSPBasic{1124, 8, "sSPBasic"};
constexpr Field plugInRef{1132, 8, "plugInRef"};
constexpr Field transparentIndex{1140, 4, "transparentIndex"};
constexpr Field iCCprofileData{1144, 8, "iCCprofileData"};
constexpr Field iCCprofileSize{1152, 4, "iCCprofileSize"};
constexpr Field canUseICCProfiles{1156, 4, "canUseICCProfiles"};
constexpr Field lutCount{1160, 4, "lutCount"};
constexpr Field preferredColorModes{1164, 4, "preferredColorModes"};
constexpr Field convertMode{1168, 4, "convertMode"};
constexpr Field preferredSize{1172, 8, "preferredSize"};
constexpr Field imageIndex{1180, 4, "imageIndex"};
constexpr Field transparencyPlane{1184, 4, "transparencyPlane"};
constexpr Field transparencyMatting{1188, 4, "transparencyMatting"};
constexpr Field channelPortProcs{1192, 8, "channelPortProcs"};
constexpr Field documentInfo{1200, 8, "documentInfo"};
constexpr Field openForPreview{1208, 1, "openForPreview"};
// openForPreview takes one byte at 1208, and three bytes of padding follow before this member.
constexpr Field browserRotation{1212, 4, "browserRotation"};
constexpr Field HostSupports32BitCoordinates{1216, 4, "HostSupports32BitCoordinates"};
constexpr Field PluginUsing32BitCoordinates{1220, 4, "PluginUsing32BitCoordinates"};
// Twice the width of imageSize, as theRect32 is of theRect (16 bytes against 8). The narrow and
// wide forms are separate members far apart in the record, so writing one leaves the other as it
// was.
constexpr Field imageSize32{1224, 8, "imageSize32"};
constexpr Field theRect32{1232, 16, "theRect32"};
constexpr Field requestedFileProperty{1248, 4, "requestedFileProperty"};
constexpr Field filePropertyValue{1252, 4, "filePropertyValue"};
constexpr Field fileCount{1256, 4, "fileCount"};
constexpr Field xmp{1260, 8, "xmp"};
constexpr Field supportsSkipFile{1268, 4, "supportsSkipFile"};
constexpr Field extractQuickThumbnail{1272, 1, "extractQuickThumbnail"};
constexpr Field hostInSecondaryThread{1273, 1, "hostInSecondaryThread"};
// The two flags at 1272 and 1273 end at 1274, so two padding bytes come before this member.
constexpr Field bulkMask{1276, 4, "bulkMask"};
constexpr Field bulkFlags{1280, 8, "bulkFlags"};
constexpr Field presetCount{1288, 4, "presetCount"};
// Directly follows the four bytes of presetCount, at 1292. That is not a multiple of 8, so the
// 4-byte packing still shows this late in the record.
constexpr Field presetNames{1292, 8, "presetNames"};
constexpr Field presetData{1300, 8, "presetData"};
constexpr Field settingsChecksum{1308, 4, "settingsChecksum"};
constexpr Field fileSpec2{1312, 8, "fileSpec2"};
constexpr Field layerData{1320, 4, "layerData"};
constexpr Field layerName{1324, 8, "layerName"};
constexpr Field renderRecord{1332, 8, "renderRecord"};
constexpr Field bulkParams{1340, 8, "bulkParams"};
constexpr Field openAsSmartObject{1348, 1, "openAsSmartObject"};
// Three bytes of padding follow the one-byte openAsSmartObject at 1348. textDescriptor and
// bulkExtraData further down come after single-byte members in the same way.
constexpr Field layerMetaData{1352, 8, "layerMetaData"};
constexpr Field finalSpec{1360, 8, "finalSpec"};
constexpr Field isTextLayer{1368, 1, "isTextLayer"};
constexpr Field textDescriptor{1372, 8, "textDescriptor"};
constexpr Field isGroupDivider{1380, 1, "isGroupDivider"};
constexpr Field isGroupStart{1381, 1, "isGroupStart"};
constexpr Field isVisible{1382, 1, "isVisible"};
constexpr Field isLocked{1383, 1, "isLocked"};
// No padding here: the four one-byte flags at 1380 to 1383 fill a whole four-byte unit. Dropping
// or widening one of them in a struct would change the offsets from here on or hide the change in
// padding.
constexpr Field blendMode{1384, 4, "blendMode"};
constexpr Field opacity{1388, 1, "opacity"};
constexpr Field bulkExtraData{1392, 8, "bulkExtraData"};
constexpr Field fileSpecX{1400, 8, "fileSpecX"};
constexpr Field hostSupportsPOSIXIO{1408, 2, "hostSupportsPOSIXIO"};
constexpr Field pluginUsingPOSIXIO{1410, 2, "pluginUsingPOSIXIO"};
// The two 2-byte members before it fill 1408 to 1411, so it follows without a gap.
constexpr Field posixFileDescriptor{1412, 4, "posixFileDescriptor"};
constexpr Field hostSupportsPluginOpeningFile{1416, 1, "hostSupportsPluginOpeningFile"};
constexpr Field hostSupportsSingleOpenToBulkSwitch{1417, 1, "hostSupportsSingleOpenToBulkSwitch"};
constexpr Field pluginWantsSingleOpenToBulkSwitch{1418, 1, "pluginWantsSingleOpenToBulkSwitch"};
// Starts at the odd offset 1419, straight after three one-byte flags, which only a byte-aligned
// type allows. Its end at 1469 leaves three bytes of tail padding.
constexpr Field reserved{1419, 50, "reserved"};
// Holds copies of the Fields above, in the same ascending order, so a loop can check that each
// entry's offset + size does not pass the next entry's offset. The compiler does not notice a
// Field left out of the list; such a member would merely be skipped by code that walks it.
constexpr Field kFields[] = {serialNumber,
                             abortProc,
                             progressProc,
                             maxData,
                             minDataBytes,
                             maxDataBytes,
                             minRsrcBytes,
                             maxRsrcBytes,
                             dataFork,
                             rsrcFork,
                             fileSpec,
                             imageMode,
                             imageSize,
                             depth,
                             planes,
                             imageHRes,
                             imageVRes,
                             redLUT,
                             greenLUT,
                             blueLUT,
                             data,
                             theRect,
                             loPlane,
                             hiPlane,
                             colBytes,
                             rowBytes,
                             planeBytes,
                             planeMap,
                             canTranspose,
                             needTranspose,
                             hostSig,
                             hostProc,
                             hostModes,
                             revertInfo,
                             hostNewHdl,
                             hostDisposeHdl,
                             imageRsrcData,
                             imageRsrcSize,
                             monitor,
                             platformData,
                             bufferProcs,
                             resourceProcs,
                             processEvent,
                             displayPixels,
                             handleProcs,
                             fileType,
                             colorServices,
                             advanceState,
                             propertyProcs,
                             imageServicesProcs,
                             tileWidth,
                             tileHeight,
                             tileOrigin,
                             descriptorParameters,
                             errorString,
                             maxValue,
                             sSPBasic,
                             plugInRef,
                             transparentIndex,
                             iCCprofileData,
                             iCCprofileSize,
                             canUseICCProfiles,
                             lutCount,
                             preferredColorModes,
                             convertMode,
                             preferredSize,
                             imageIndex,
                             transparencyPlane,
                             transparencyMatting,
                             channelPortProcs,
                             documentInfo,
                             openForPreview,
                             browserRotation,
                             HostSupports32BitCoordinates,
                             PluginUsing32BitCoordinates,
                             imageSize32,
                             theRect32,
                             requestedFileProperty,
                             filePropertyValue,
                             fileCount,
                             xmp,
                             supportsSkipFile,
                             extractQuickThumbnail,
                             hostInSecondaryThread,
                             bulkMask,
                             bulkFlags,
                             presetCount,
                             presetNames,
                             presetData,
                             settingsChecksum,
                             fileSpec2,
                             layerData,
                             layerName,
                             renderRecord,
                             bulkParams,
                             openAsSmartObject,
                             layerMetaData,
                             finalSpec,
                             isTextLayer,
                             textDescriptor,
                             isGroupDivider,
                             isGroupStart,
                             isVisible,
                             isLocked,
                             blendMode,
                             opacity,
                             bulkExtraData,
                             fileSpecX,
                             hostSupportsPOSIXIO,
                             pluginUsingPOSIXIO,
                             posixFileDescriptor,
                             hostSupportsPluginOpeningFile,
                             hostSupportsSingleOpenToBulkSwitch,
                             pluginWantsSingleOpenToBulkSwitch,
                             reserved};
} // namespace format

// AboutRecord
namespace about {
// reserved ends at 24 + 244 = 268, and the total is rounded to 272, a multiple of 8. So this
// record follows natural 64-bit alignment, unlike FormatRecord, where rounding to 4 would have
// given 268.
constexpr uint32_t kSize = 272;
constexpr Field platformData{0, 8, "platformData"};
constexpr Field sSPBasic{8, 8, "sSPBasic"};
constexpr Field plugInRef{16, 8, "plugInRef"};
// The four bytes after it, 268 to 271, belong to the record but to no Field. A check that adds up
// the sizes gets 268, not kSize.
constexpr Field reserved{24, 244, "reserved"};
constexpr Field kFields[] = {platformData, sSPBasic, plugInRef, reserved};
} // namespace about

// PIDescriptorParameters
namespace descriptorParameters {
// The last slot ends at 24 + 8 = 32, so there is no tail padding. The only gap is at bytes 6 and
// 7.
constexpr uint32_t kSize = 32;
constexpr Field descriptorParametersVersion{0, 2, "descriptorParametersVersion"};
constexpr Field playInfo{2, 2, "playInfo"};
constexpr Field recordInfo{4, 2, "recordInfo"};
// Three 2-byte members end at 6, and the slot starts at 8. Both 4-byte and 8-byte packing give
// that offset, so this record alone cannot tell the two apart.
constexpr Field descriptor{8, 8, "descriptor"};
constexpr Field writeDescriptorProcs{16, 8, "writeDescriptorProcs"};
constexpr Field readDescriptorProcs{24, 8, "readDescriptorProcs"};
constexpr Field kFields[] = {
    descriptorParametersVersion, playInfo,           recordInfo, descriptor,
    writeDescriptorProcs,        readDescriptorProcs};
} // namespace descriptorParameters

// ReadDescriptorProcs
namespace readDescriptorProcs {
// Eight bytes up to the first callback plus 18 callbacks of 8 bytes: 8 + 144 = 152.
constexpr uint32_t kSize = 152;
constexpr Field readDescriptorProcsVersion{0, 2, "readDescriptorProcsVersion"};
constexpr Field numReadDescriptorProcs{2, 2, "numReadDescriptorProcs"};
// The version and count end at 4, yet the first callback is at 8, so bytes 4 to 7 are padding.
// Carrying over FormatRecord's 4-byte packing would put this slot at 4 and make each later
// callback be read from the wrong place.
constexpr Field openReadDescriptorProc{8, 8, "openReadDescriptorProc"};
constexpr Field closeReadDescriptorProc{16, 8, "closeReadDescriptorProc"};
constexpr Field getKeyProc{24, 8, "getKeyProc"};
constexpr Field getIntegerProc{32, 8, "getIntegerProc"};
constexpr Field getFloatProc{40, 8, "getFloatProc"};
constexpr Field getUnitFloatProc{48, 8, "getUnitFloatProc"};
constexpr Field getBooleanProc{56, 8, "getBooleanProc"};
constexpr Field getTextProc{64, 8, "getTextProc"};
constexpr Field getAliasProc{72, 8, "getAliasProc"};
constexpr Field getEnumeratedProc{80, 8, "getEnumeratedProc"};
constexpr Field getClassProc{88, 8, "getClassProc"};
constexpr Field getSimpleReferenceProc{96, 8, "getSimpleReferenceProc"};
constexpr Field getObjectProc{104, 8, "getObjectProc"};
constexpr Field getCountProc{112, 8, "getCountProc"};
constexpr Field getStringProc{120, 8, "getStringProc"};
constexpr Field getPinnedIntegerProc{128, 8, "getPinnedIntegerProc"};
constexpr Field getPinnedFloatProc{136, 8, "getPinnedFloatProc"};
constexpr Field getPinnedUnitFloatProc{144, 8, "getPinnedUnitFloatProc"};
// The first two entries are 2-byte numbers and the rest are callback slots. Code that fills slots
// with function pointers must skip those two, or an eight-byte write at offset 2 would run over
// the start of the first callback.
constexpr Field kFields[] = {readDescriptorProcsVersion,
                             numReadDescriptorProcs,
                             openReadDescriptorProc,
                             closeReadDescriptorProc,
                             getKeyProc,
                             getIntegerProc,
                             getFloatProc,
                             getUnitFloatProc,
                             getBooleanProc,
                             getTextProc,
                             getAliasProc,
                             getEnumeratedProc,
                             getClassProc,
                             getSimpleReferenceProc,
                             getObjectProc,
                             getCountProc,
                             getStringProc,
                             getPinnedIntegerProc,
                             getPinnedFloatProc,
                             getPinnedUnitFloatProc};
} // namespace readDescriptorProcs

// WriteDescriptorProcs
namespace writeDescriptorProcs {
// Two callbacks fewer than the read table: 8 + 16 * 8 = 136.
constexpr uint32_t kSize = 136;
constexpr Field writeDescriptorProcsVersion{0, 2, "writeDescriptorProcsVersion"};
constexpr Field numWriteDescriptorProcs{2, 2, "numWriteDescriptorProcs"};
constexpr Field openWriteDescriptorProc{8, 8, "openWriteDescriptorProc"};
constexpr Field closeWriteDescriptorProc{16, 8, "closeWriteDescriptorProc"};
// There is no counterpart to getKeyProc, so the put callbacks sit 8 bytes before their get
// namesakes: putIntegerProc is at 24 and getIntegerProc at 32, putStringProc at 112 and
// getStringProc at 120. Offsets from one table cannot be reused for the other.
constexpr Field putIntegerProc{24, 8, "putIntegerProc"};
constexpr Field putFloatProc{32, 8, "putFloatProc"};
constexpr Field putUnitFloatProc{40, 8, "putUnitFloatProc"};
constexpr Field putBooleanProc{48, 8, "putBooleanProc"};
constexpr Field putTextProc{56, 8, "putTextProc"};
constexpr Field putAliasProc{64, 8, "putAliasProc"};
constexpr Field putEnumeratedProc{72, 8, "putEnumeratedProc"};
constexpr Field putClassProc{80, 8, "putClassProc"};
constexpr Field putSimpleReferenceProc{88, 8, "putSimpleReferenceProc"};
constexpr Field putObjectProc{96, 8, "putObjectProc"};
constexpr Field putCountProc{104, 8, "putCountProc"};
constexpr Field putStringProc{112, 8, "putStringProc"};
// From here the two tables differ in content as well: the read table ends in pinned getters, this
// one in scoped putters.
constexpr Field putScopedClassProc{120, 8, "putScopedClassProc"};
constexpr Field putScopedObjectProc{128, 8, "putScopedObjectProc"};
constexpr Field kFields[] = {writeDescriptorProcsVersion,
                             numWriteDescriptorProcs,
                             openWriteDescriptorProc,
                             closeWriteDescriptorProc,
                             putIntegerProc,
                             putFloatProc,
                             putUnitFloatProc,
                             putBooleanProc,
                             putTextProc,
                             putAliasProc,
                             putEnumeratedProc,
                             putClassProc,
                             putSimpleReferenceProc,
                             putObjectProc,
                             putCountProc,
                             putStringProc,
                             putScopedClassProc,
                             putScopedObjectProc};
} // namespace writeDescriptorProcs

// ResourceProcs
namespace resourceProcs {
// Four callbacks after the eight-byte start: 8 + 4 * 8 = 40.
constexpr uint32_t kSize = 40;
constexpr Field resourceProcsVersion{0, 2, "resourceProcsVersion"};
constexpr Field numResourceProcs{2, 2, "numResourceProcs"};
constexpr Field countProc{8, 8, "countProc"};
constexpr Field getProc{16, 8, "getProc"};
constexpr Field deleteProc{24, 8, "deleteProc"};
constexpr Field addProc{32, 8, "addProc"};
constexpr Field kFields[] = {resourceProcsVersion, numResourceProcs, countProc, getProc,
                             deleteProc,           addProc};
} // namespace resourceProcs

// HandleProcs
namespace handleProcs {
// Eight callbacks after the eight-byte start: 8 + 8 * 8 = 72. BufferProcs has the same total, so a
// size check cannot tell the two tables apart.
constexpr uint32_t kSize = 72;
constexpr Field handleProcsVersion{0, 2, "handleProcsVersion"};
constexpr Field numHandleProcs{2, 2, "numHandleProcs"};
constexpr Field newProc{8, 8, "newProc"};
constexpr Field disposeProc{16, 8, "disposeProc"};
constexpr Field getSizeProc{24, 8, "getSizeProc"};
constexpr Field setSizeProc{32, 8, "setSizeProc"};
// At 40 here but at 16 in bufferProcs, where the slot of the same name comes second among the
// callbacks.
constexpr Field lockProc{40, 8, "lockProc"};
constexpr Field unlockProc{48, 8, "unlockProc"};
constexpr Field recoverSpaceProc{56, 8, "recoverSpaceProc"};
constexpr Field disposeRegularHandleProc{64, 8, "disposeRegularHandleProc"};
constexpr Field kFields[] = {
    handleProcsVersion, numHandleProcs, newProc,    disposeProc,      getSizeProc,
    setSizeProc,        lockProc,       unlockProc, recoverSpaceProc, disposeRegularHandleProc};
} // namespace handleProcs

// BufferProcs
namespace bufferProcs {
// The last slot ends at 64 + 8 = 72, with the same padding at bytes 4 to 7 as the other tables
// that open with a version and a count.
constexpr uint32_t kSize = 72;
constexpr Field bufferProcsVersion{0, 2, "bufferProcsVersion"};
constexpr Field numBufferProcs{2, 2, "numBufferProcs"};
constexpr Field allocateProc{8, 8, "allocateProc"};
constexpr Field lockProc{16, 8, "lockProc"};
constexpr Field unlockProc{24, 8, "unlockProc"};
constexpr Field freeProc{32, 8, "freeProc"};
constexpr Field spaceProc{40, 8, "spaceProc"};
constexpr Field reserveProc{48, 8, "reserveProc"};
// The 64-bit variants come after reserveProc instead of beside allocateProc and spaceProc, so the
// slots up to offset 55 are laid out the same with or without them.
constexpr Field allocateProc64{56, 8, "allocateProc64"};
constexpr Field spaceProc64{64, 8, "spaceProc64"};
constexpr Field kFields[] = {bufferProcsVersion, numBufferProcs, allocateProc, lockProc,
                             unlockProc,         freeProc,       spaceProc,    reserveProc,
                             allocateProc64,     spaceProc64};
} // namespace bufferProcs

// SPBasicSuite
namespace basicSuite {
// Seven pointer-sized slots and nothing else: 7 * 8 = 56. Unlike the Procs tables there is no
// version or count in front, so the first callback is at 0 and slot n is at 8 * n.
constexpr uint32_t kSize = 56;
constexpr Field AcquireSuite{0, 8, "AcquireSuite"};
constexpr Field ReleaseSuite{8, 8, "ReleaseSuite"};
constexpr Field IsEqual{16, 8, "IsEqual"};
constexpr Field AllocateBlock{24, 8, "AllocateBlock"};
constexpr Field FreeBlock{32, 8, "FreeBlock"};
constexpr Field ReallocateBlock{40, 8, "ReallocateBlock"};
constexpr Field Undefined{48, 8, "Undefined"};
constexpr Field kFields[] = {AcquireSuite, ReleaseSuite,    IsEqual,  AllocateBlock,
                             FreeBlock,    ReallocateBlock, Undefined};
} // namespace basicSuite

// PSHandleSuite2
namespace handleSuite2 {
// The same size as SPBasicSuite, again seven slots from offset 0, but with different callbacks in
// them.
constexpr uint32_t kSize = 56;
constexpr Field New{0, 8, "New"};
constexpr Field Dispose{8, 8, "Dispose"};
constexpr Field DisposeRegularHandle{16, 8, "DisposeRegularHandle"};
constexpr Field SetLock{24, 8, "SetLock"};
constexpr Field GetSize{32, 8, "GetSize"};
constexpr Field SetSize{40, 8, "SetSize"};
constexpr Field RecoverSpace{48, 8, "RecoverSpace"};
constexpr Field kFields[] = {New,     Dispose, DisposeRegularHandle, SetLock,
                             GetSize, SetSize, RecoverSpace};
} // namespace handleSuite2

// PSBufferSuite1
namespace bufferSuite1 {
// Four slots, 4 * 8 = 32. New and Dispose have the same names and offsets as in handleSuite2, but
// GetSize is at 16 here and at 32 there.
constexpr uint32_t kSize = 32;
constexpr Field New{0, 8, "New"};
constexpr Field Dispose{8, 8, "Dispose"};
constexpr Field GetSize{16, 8, "GetSize"};
constexpr Field GetSpace{24, 8, "GetSpace"};
constexpr Field kFields[] = {New, Dispose, GetSize, GetSpace};
} // namespace bufferSuite1

// SPAccessSuite
namespace accessSuite3 {
// Twelve slots from offset 0, 12 * 8 = 96.
constexpr uint32_t kSize = 96;
constexpr Field AcquirePlugin{0, 8, "AcquirePlugin"};
constexpr Field ReleasePlugin{8, 8, "ReleasePlugin"};
constexpr Field GetPluginAccess{16, 8, "GetPluginAccess"};
constexpr Field GetAccessPlugin{24, 8, "GetAccessPlugin"};
constexpr Field GetAccessEntry{32, 8, "GetAccessEntry"};
constexpr Field GetAccessCount{40, 8, "GetAccessCount"};
constexpr Field GetAccessInfo{48, 8, "GetAccessInfo"};
constexpr Field GetPluginResourceAccess{56, 8, "GetPluginResourceAccess"};
constexpr Field SetPluginResourceAccess{64, 8, "SetPluginResourceAccess"};
constexpr Field CallPlugin{72, 8, "CallPlugin"};
constexpr Field GetCurrentPlugin{80, 8, "GetCurrentPlugin"};
constexpr Field SetCurrentPlugin{88, 8, "SetCurrentPlugin"};
constexpr Field kFields[] = {AcquirePlugin,   ReleasePlugin,           GetPluginAccess,
                             GetAccessPlugin, GetAccessEntry,          GetAccessCount,
                             GetAccessInfo,   GetPluginResourceAccess, SetPluginResourceAccess,
                             CallPlugin,      GetCurrentPlugin,        SetCurrentPlugin};
} // namespace accessSuite3

// SPPlatformAccessInfo
namespace platformAccessInfo {
// A data record, not a callback table. Its members end at 20, and the eight-byte alignment of the
// first two rounds the total up to 24, which matters when records are laid out one after another.
constexpr uint32_t kSize = 24;
constexpr Field defaultAccess{0, 8, "defaultAccess"};
constexpr Field resourceAccess{8, 8, "resourceAccess"};
// Only four bytes wide; bytes 20 to 23 are padding, so an eight-byte write here would spill into
// them.
constexpr Field lastAccessTicks{16, 4, "lastAccessTicks"};
constexpr Field kFields[] = {defaultAccess, resourceAccess, lastAccessTicks};
} // namespace platformAccessInfo

// PSGetFileListSuite4
namespace getFileListSuite4 {
// Nine slots from offset 0, 9 * 8 = 72. That equals the size of handleProcs and bufferProcs,
// though those spend their first eight bytes on a version, a count and padding.
constexpr uint32_t kSize = 72;
constexpr Field GetFileHandleList{0, 8, "GetFileHandleList"};
constexpr Field GetBrowserNameList{8, 8, "GetBrowserNameList"};
constexpr Field BrowseUrlWithIndexBrowser{16, 8, "BrowseUrlWithIndexBrowser"};
constexpr Field BrowseUrl{24, 8, "BrowseUrl"};
constexpr Field GetBrowserFileSpec{32, 8, "GetBrowserFileSpec"};
constexpr Field GetDefaultSystemScript{40, 8, "GetDefaultSystemScript"};
constexpr Field HasDoubleByteInString{48, 8, "HasDoubleByteInString"};
constexpr Field GetWebTemplateFolderSpec{56, 8, "GetWebTemplateFolderSpec"};
constexpr Field GetWebTemplateList{64, 8, "GetWebTemplateList"};
constexpr Field kFields[] = {
    GetFileHandleList,  GetBrowserNameList,     BrowseUrlWithIndexBrowser, BrowseUrl,
    GetBrowserFileSpec, GetDefaultSystemScript, HasDoubleByteInString,     GetWebTemplateFolderSpec,
    GetWebTemplateList};
} // namespace getFileListSuite4

// PlugInMonitor
namespace monitor {
// Ten four-byte values without gaps, 10 * 4 = 40. This must stay equal to the size of
// format::monitor, where the record is embedded.
constexpr uint32_t kSize = 40;
constexpr Field gamma{0, 4, "gamma"};
constexpr Field redX{4, 4, "redX"};
constexpr Field redY{8, 4, "redY"};
constexpr Field greenX{12, 4, "greenX"};
constexpr Field greenY{16, 4, "greenY"};
constexpr Field blueX{20, 4, "blueX"};
constexpr Field blueY{24, 4, "blueY"};
constexpr Field whiteX{28, 4, "whiteX"};
constexpr Field whiteY{32, 4, "whiteY"};
constexpr Field ambient{36, 4, "ambient"};
constexpr Field kFields[] = {gamma, redX,  redY,   greenX, greenY,
                             blueX, blueY, whiteX, whiteY, ambient};
} // namespace monitor

// PlatformData
namespace platformData {
// A single pointer-sized window handle. The total is the same as the width of the platformData
// members in FormatRecord and AboutRecord, so size alone does not show whether those hold this
// record or its address.
constexpr uint32_t kSize = 8;
constexpr Field hwnd{0, 8, "hwnd"};
constexpr Field kFields[] = {hwnd};
} // namespace platformData

} // namespace hostabi
