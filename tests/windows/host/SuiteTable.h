#pragma once
// A host table of procedure pointers as raw bytes at its published layout: the procedures the
// host serves at their slots and, in every other slot, a trap that fails the running case
// naming the table and the slot. A plug-in that calls through a wrong offset lands in a trap.
#include "RawBlock.h"

#include <cstdint>
#include <vector>

namespace winhost {

enum class Table { Basic, Handle, Buffer, Access, FileList, Resource };

struct Served {
    hostabi::Field slot;
    uintptr_t proc;
};
template <typename Proc> Served Serve(hostabi::Field slot, Proc proc) {
    return {slot, reinterpret_cast<uintptr_t>(proc)};
}

const char* TableName(Table table);
const std::vector<hostabi::Field>& TableFields(Table table);

// Every 8-byte field of the table holds a procedure: a served one or a trap. Other fields
// (version numbers) are left to the caller.
hostabi::RawBlock MakeTable(Table table, const std::vector<Served>& served);

} // namespace winhost
