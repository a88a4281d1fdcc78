/*
 * Lays out, byte for byte, the structures through which host and plug-in exchange scripting
 * parameters. PIDescriptorParameters is the entry point: it holds the descriptor handle and
 * pointers to two tables of host functions, one for reading and one for writing. Work on either
 * side runs through an opaque token that an open call returns and a close call ends. The
 * assertions pin the layout for 8-byte pointers, so a build that lays the fields out differently
 * stops at compile time instead of calling through the wrong slot.
 */
#pragma once
// Scripting descriptors the host passes with an open or save.
#include "PITypes.h"

#include <cstddef>

using PIDescriptorHandle = Handle;
using PIReadDescriptor = struct PIOpaqueReadDescriptor*;
using PIWriteDescriptor = struct PIOpaqueWriteDescriptor*;
using DescriptorKeyIDArray = const DescriptorKeyID*;

// Values of playInfo. ReadScriptParameters compares only with plugInDialogDisplay, so once it has
// consumed a descriptor, 0 and 2 both give false.
constexpr int16_t plugInDialogDontDisplay = 0;
constexpr int16_t plugInDialogDisplay = 1;
constexpr int16_t plugInDialogSilent = 2;

// The slot order is a binary contract with the host. The PIUnusedProc fields are not called, but
// they hold the places of the slots after them and cannot be dropped or reordered.
struct ReadDescriptorProcs {
    int16_t readDescriptorProcsVersion;
    int16_t numReadDescriptorProcs;
    // The key list ends at a 0 entry; ReadScriptParameters passes that terminator alone. It takes
    // a null token to mean there is nothing to read, and then skips the close call too.
    PIReadDescriptor (*openReadDescriptorProc)(PIDescriptorHandle, DescriptorKeyIDArray);
    OSErr (*closeReadDescriptorProc)(PIReadDescriptor);
    // Called repeatedly with the same token until it returns false, which ends the loop in
    // ReadScriptParameters.
    Boolean (*getKeyProc)(PIReadDescriptor, DescriptorKeyID* key, DescType* type, int32_t* flags);
    PIUnusedProc getIntegerProc;
    PIUnusedProc getFloatProc;
    PIUnusedProc getUnitFloatProc;
    PIUnusedProc getBooleanProc;
    PIUnusedProc getTextProc;
    PIUnusedProc getAliasProc;
    PIUnusedProc getEnumeratedProc;
    PIUnusedProc getClassProc;
    PIUnusedProc getSimpleReferenceProc;
    PIUnusedProc getObjectProc;
    PIUnusedProc getCountProc;
    PIUnusedProc getStringProc;
    PIUnusedProc getPinnedIntegerProc;
    PIUnusedProc getPinnedFloatProc;
    PIUnusedProc getPinnedUnitFloatProc;
};
static_assert(offsetof(ReadDescriptorProcs, readDescriptorProcsVersion) == 0, "layout");
static_assert(offsetof(ReadDescriptorProcs, numReadDescriptorProcs) == 2, "layout");
// The two int16 fields fill bytes 0 to 3 and padding brings the first pointer to 8. With 4-byte
// pointers it would land at 4 and fail here.
static_assert(offsetof(ReadDescriptorProcs, openReadDescriptorProc) == 8, "layout");
static_assert(offsetof(ReadDescriptorProcs, closeReadDescriptorProc) == 16, "layout");
static_assert(offsetof(ReadDescriptorProcs, getKeyProc) == 24, "layout");
static_assert(offsetof(ReadDescriptorProcs, getIntegerProc) == 32, "layout");
static_assert(offsetof(ReadDescriptorProcs, getFloatProc) == 40, "layout");
static_assert(offsetof(ReadDescriptorProcs, getUnitFloatProc) == 48, "layout");
static_assert(offsetof(ReadDescriptorProcs, getBooleanProc) == 56, "layout");
static_assert(offsetof(ReadDescriptorProcs, getTextProc) == 64, "layout");
static_assert(offsetof(ReadDescriptorProcs, getAliasProc) == 72, "layout");
static_assert(offsetof(ReadDescriptorProcs, getEnumeratedProc) == 80, "layout");
static_assert(offsetof(ReadDescriptorProcs, getClassProc) == 88, "layout");
static_assert(offsetof(ReadDescriptorProcs, getSimpleReferenceProc) == 96, "layout");
static_assert(offsetof(ReadDescriptorProcs, getObjectProc) == 104, "layout");
static_assert(offsetof(ReadDescriptorProcs, getCountProc) == 112, "layout");
static_assert(offsetof(ReadDescriptorProcs, getStringProc) == 120, "layout");
static_assert(offsetof(ReadDescriptorProcs, getPinnedIntegerProc) == 128, "layout");
static_assert(offsetof(ReadDescriptorProcs, getPinnedFloatProc) == 136, "layout");
static_assert(offsetof(ReadDescriptorProcs, getPinnedUnitFloatProc) == 144, "layout");
// 8 bytes before the first pointer plus 18 pointers of 8 bytes: 8 + 144 = 152. A slot appended at
// the end would pass every offset check and be caught only by this one.
static_assert(sizeof(ReadDescriptorProcs) == 152, "ReadDescriptorProcs size");

struct WriteDescriptorProcs {
    int16_t writeDescriptorProcsVersion;
    int16_t numWriteDescriptorProcs;
    PIWriteDescriptor (*openWriteDescriptorProc)();
    // The finished descriptor comes back through the second argument. WriteScriptParameters starts
    // that handle at null, so a close that fills in nothing leaves the host without a descriptor.
    OSErr (*closeWriteDescriptorProc)(PIWriteDescriptor, PIDescriptorHandle* newDescriptor);
    PIUnusedProc putIntegerProc;
    PIUnusedProc putFloatProc;
    PIUnusedProc putUnitFloatProc;
    PIUnusedProc putBooleanProc;
    PIUnusedProc putTextProc;
    PIUnusedProc putAliasProc;
    PIUnusedProc putEnumeratedProc;
    PIUnusedProc putClassProc;
    PIUnusedProc putSimpleReferenceProc;
    PIUnusedProc putObjectProc;
    PIUnusedProc putCountProc;
    PIUnusedProc putStringProc;
    PIUnusedProc putScopedClassProc;
    PIUnusedProc putScopedObjectProc;
};
static_assert(offsetof(WriteDescriptorProcs, writeDescriptorProcsVersion) == 0, "layout");
static_assert(offsetof(WriteDescriptorProcs, numWriteDescriptorProcs) == 2, "layout");
static_assert(offsetof(WriteDescriptorProcs, openWriteDescriptorProc) == 8, "layout");
static_assert(offsetof(WriteDescriptorProcs, closeWriteDescriptorProc) == 16, "layout");
static_assert(offsetof(WriteDescriptorProcs, putIntegerProc) == 24, "layout");
static_assert(offsetof(WriteDescriptorProcs, putFloatProc) == 32, "layout");
static_assert(offsetof(WriteDescriptorProcs, putUnitFloatProc) == 40, "layout");
static_assert(offsetof(WriteDescriptorProcs, putBooleanProc) == 48, "layout");
static_assert(offsetof(WriteDescriptorProcs, putTextProc) == 56, "layout");
static_assert(offsetof(WriteDescriptorProcs, putAliasProc) == 64, "layout");
static_assert(offsetof(WriteDescriptorProcs, putEnumeratedProc) == 72, "layout");
static_assert(offsetof(WriteDescriptorProcs, putClassProc) == 80, "layout");
static_assert(offsetof(WriteDescriptorProcs, putSimpleReferenceProc) == 88, "layout");
static_assert(offsetof(WriteDescriptorProcs, putObjectProc) == 96, "layout");
static_assert(offsetof(WriteDescriptorProcs, putCountProc) == 104, "layout");
static_assert(offsetof(WriteDescriptorProcs, putStringProc) == 112, "layout");
static_assert(offsetof(WriteDescriptorProcs, putScopedClassProc) == 120, "layout");
static_assert(offsetof(WriteDescriptorProcs, putScopedObjectProc) == 128, "layout");
// 8 bytes before the first pointer plus 16 pointers: 8 + 128 = 136.
static_assert(sizeof(WriteDescriptorProcs) == 136, "WriteDescriptorProcs size");

struct PIDescriptorParameters {
    int16_t descriptorParametersVersion;
    int16_t playInfo;
    int16_t recordInfo;
    // Changes hands during an open: ReadScriptParameters disposes of the host's handle and sets
    // this to null, and WriteScriptParameters later stores a new one, first disposing of any
    // handle still here.
    PIDescriptorHandle descriptor;
    // The write table comes before the read table. Both are pointers of the same size, so swapping
    // them would leave the struct's size unchanged and only the offset checks would notice. Either
    // may be null, and the script functions test for that before using it.
    WriteDescriptorProcs* writeDescriptorProcs;
    ReadDescriptorProcs* readDescriptorProcs;
};
static_assert(offsetof(PIDescriptorParameters, descriptorParametersVersion) == 0, "layout");
static_assert(offsetof(PIDescriptorParameters, playInfo) == 2, "layout");
static_assert(offsetof(PIDescriptorParameters, recordInfo) == 4, "layout");
// Three int16 fields end at byte 6, and two bytes of padding align the handle to 8.
static_assert(offsetof(PIDescriptorParameters, descriptor) == 8, "layout");
static_assert(offsetof(PIDescriptorParameters, writeDescriptorProcs) == 16, "layout");
static_assert(offsetof(PIDescriptorParameters, readDescriptorProcs) == 24, "layout");
static_assert(sizeof(PIDescriptorParameters) == 32, "PIDescriptorParameters size");
