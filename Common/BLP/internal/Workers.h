#pragma once
// Internal to the codec: rows of work shared among joined threads, for DXT compression and
// decompression alike. No thread outlives the call.
#include <cstdint>
#include <functional>

namespace blp::internal {

// Calls work(row) once for every row below `rows`, on the calling thread and up to
// workers - 1 std::threads that take rows in turn from a shared counter; all are joined before
// it returns, exceptions included. A thread that cannot be started leaves its rows to the others.
void RunRowsInTurn(uint32_t rows, unsigned workers, const std::function<void(uint32_t)>& work);

} // namespace blp::internal
