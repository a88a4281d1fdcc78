/*
 * Carries seeks, reads, writes and length queries to the open file through a replaceable table of
 * four functions. The platform layer answers with a position or byte count, or -1 on failure, and
 * the exported calls compare that with the request to choose a host result code. Reads and writes
 * take no offset, so they continue from wherever the last seek or transfer left the file.
 */
#include "DataFork.h"

#include "PIErrors.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
HANDLE AsHandle(intptr_t dataFork) {
    return reinterpret_cast<HANDLE>(dataFork);
}

int64_t PlatformSeek(intptr_t dataFork, int64_t offset) {
    LARGE_INTEGER to, now;
    to.QuadPart = offset;
    if (!SetFilePointerEx(AsHandle(dataFork), to, &now, FILE_BEGIN)) return -1;
    return now.QuadPart;
}
int64_t PlatformRead(intptr_t dataFork, void* buffer, uint32_t count) {
    DWORD done = 0;
    // At end of file ReadFile succeeds with done at 0, so ReadDataFork sees a short count rather
    // than -1.
    if (!ReadFile(AsHandle(dataFork), buffer, count, &done, nullptr)) return -1;
    return done;
}
int64_t PlatformWrite(intptr_t dataFork, const void* buffer, uint32_t count) {
    DWORD done = 0;
    if (!WriteFile(AsHandle(dataFork), buffer, count, &done, nullptr)) return -1;
    return done;
}
int64_t PlatformLength(intptr_t dataFork) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(AsHandle(dataFork), &size)) return -1;
    return size.QuadPart;
}
#else
int AsFd(intptr_t dataFork) {
    return static_cast<int>(dataFork);
}

int64_t PlatformSeek(intptr_t dataFork, int64_t offset) {
    return lseek(AsFd(dataFork), static_cast<off_t>(offset), SEEK_SET);
}
int64_t PlatformRead(intptr_t dataFork, void* buffer, uint32_t count) {
    // A regular file may still hand back less than asked; keep reading until EOF.
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = read(AsFd(dataFork), static_cast<char*>(buffer) + done, count - done);
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    return done;
}
int64_t PlatformWrite(intptr_t dataFork, const void* buffer, uint32_t count) {
    return write(AsFd(dataFork), buffer, count);
}
int64_t PlatformLength(intptr_t dataFork) {
    struct stat st;
    if (fstat(AsFd(dataFork), &st) != 0) return -1;
    return st.st_size;
}
#endif

const DataForkOps kPlatformOps = {PlatformSeek, PlatformRead, PlatformWrite, PlatformLength};
const DataForkOps* gOps = &kPlatformOps;

} // namespace

const DataForkOps& PlatformDataForkOps() {
    return kPlatformOps;
}
void SetDataForkOps(const DataForkOps* ops) {
    // Only the pointer is kept, so the caller's table must outlive its use here.
    gOps = ops ? ops : &kPlatformOps;
}

OSErr SeekDataFork(intptr_t dataFork, int32_t offset) {
    int64_t at = gOps->seek(dataFork, offset);
    // The sign test matters for offset -1: a failed seek returns -1 too and would otherwise count
    // as a match.
    return at >= 0 && at == offset ? noErr : writErr;
}

OSErr ReadDataFork(intptr_t dataFork, uint32_t* count, void* buffer) {
    uint32_t wanted = *count;
    int64_t got = gOps->read(dataFork, buffer, wanted);
    *count = got < 0 ? 0 : static_cast<uint32_t>(got);
    // The comparison is made in signed 64 bits, so -1 cannot equal a request of 0xFFFFFFFF. With
    // 10 bytes wanted and 4 left, *count is 4 and the result readErr.
    return got == wanted ? noErr : readErr;
}

OSErr WriteDataFork(intptr_t dataFork, uint32_t* count, const void* buffer) {
    // 65536 masks to 0, so nothing is written and *count comes back as 0; WriteBytes detects that
    // by comparing counts.
    uint32_t wanted = *count & 0xFFFFu;
    int64_t put = gOps->write(dataFork, buffer, wanted);
    *count = put < 0 ? 0 : static_cast<uint32_t>(put);
    return put == wanted ? noErr : writErr;
}

int64_t DataForkLength(intptr_t dataFork) {
    return gOps->length(dataFork);
}
