/*
 * Builds suite tables as raw bytes, with a procedure in every pointer slot. MakeTable first puts a
 * trap in each of these slots and then writes the served procedures over them. A trap is called
 * without any context, so there is a separate template instance for each table and slot, which
 * finds its names through Tables().
 */
#include "SuiteTable.h"

#include "HostAbi.h"
#include "WinTest.h"

#include <array>
#include <iterator>
#include <string>
#include <utility>

namespace winhost {
namespace {

using hostabi::Field;

struct TableInfo {
    const char* name;
    uint32_t size;
    std::vector<Field> fields;
};

template <size_t N> std::vector<Field> Fields(const Field (&fields)[N]) {
    return std::vector<Field>(std::begin(fields), std::end(fields));
}

// The rows must follow the order of enum Table, whose values are used as indexes here and in the
// traps.
const std::vector<TableInfo>& Tables() {
    static const std::vector<TableInfo> tables = {
        {"SPBasicSuite", hostabi::basicSuite::kSize, Fields(hostabi::basicSuite::kFields)},
        {"Handle suite v2", hostabi::handleSuite2::kSize, Fields(hostabi::handleSuite2::kFields)},
        {"Buffer suite v1", hostabi::bufferSuite1::kSize, Fields(hostabi::bufferSuite1::kFields)},
        {"SP Access suite v3", hostabi::accessSuite3::kSize,
         Fields(hostabi::accessSuite3::kFields)},
        {"GetFileList suite v4", hostabi::getFileListSuite4::kSize,
         Fields(hostabi::getFileListSuite4::kFields)},
        {"ResourceProcs", hostabi::resourceProcs::kSize, Fields(hostabi::resourceProcs::kFields)},
    };
    return tables;
}
// This must equal the number of rows in Tables(), and kMostSlots must be at least the longest
// field list, because MakeTable indexes the traps by both.
constexpr size_t kTables = 6;
constexpr size_t kMostSlots = 12; // the access suite's

// Any signature: on Win64 the caller owns the arguments, so a procedure that takes none can
// stand in every slot. Returns 0 (no error, no handle) and lets the case go on.
template <size_t T, size_t S> intptr_t Trap() {
    // Instances also exist for slot numbers past a shorter table's end, but MakeTable never places
    // them.
    const TableInfo& table = Tables()[T];
    const Field& slot = table.fields.at(S);
    wintest::Fail(__FILE__, __LINE__,
                  std::string("the plug-in called ") + table.name + " slot " + slot.name +
                      " (byte " + std::to_string(slot.offset) + "), which the host does not serve");
    return 0;
}

template <size_t T, size_t... S>
std::array<uintptr_t, kMostSlots> TableTraps(std::index_sequence<S...>) {
    return {reinterpret_cast<uintptr_t>(&Trap<T, S>)...};
}
template <size_t... T>
std::array<std::array<uintptr_t, kMostSlots>, kTables> AllTraps(std::index_sequence<T...>) {
    return {TableTraps<T>(std::make_index_sequence<kMostSlots>{})...};
}

} // namespace

const char* TableName(Table table) {
    return Tables()[size_t(table)].name;
}

const std::vector<Field>& TableFields(Table table) {
    return Tables()[size_t(table)].fields;
}

hostabi::RawBlock MakeTable(Table table, const std::vector<Served>& served) {
    static const auto traps = AllTraps(std::make_index_sequence<kTables>{});
    const TableInfo& info = Tables()[size_t(table)];
    const std::vector<Field>& fields = info.fields;
    hostabi::RawBlock block(info.size);
    // The index counts number fields too, although they get no trap, so a trap's S still finds its
    // own field's name.
    for (size_t s = 0; s < fields.size(); ++s)
        if (fields[s].size == sizeof(uintptr_t)) block.Set(fields[s], traps[size_t(table)][s]);
    // Must come after the traps, which would otherwise overwrite the served procedures.
    for (const Served& proc : served)
        block.Set(proc.slot, proc.proc);
    return block;
}

} // namespace winhost
