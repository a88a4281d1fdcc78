#include "platform.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace blpconv {
namespace {

std::string ErrnoText(int code) {
    return std::generic_category().message(code);
}

#ifdef _WIN32
int OpenExclusive(const std::filesystem::path& path) {
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long WriteSome(int fd, const uint8_t* data, size_t count) {
    const unsigned chunk = count > 0x40000000u ? 0x40000000u : unsigned(count);
    return _write(fd, data, chunk);
}
int SyncFile(int fd) {
    return _commit(fd);
}
int CloseFile(int fd) {
    return _close(fd);
}
#else
int OpenExclusive(const std::filesystem::path& path) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
long WriteSome(int fd, const uint8_t* data, size_t count) {
    return long(write(fd, data, count));
}
int SyncFile(int fd) {
    return fsync(fd);
}
int CloseFile(int fd) {
    return close(fd);
}
#endif

} // namespace

NewFileResult WriteNewFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                           std::string& error) {
    const int fd = OpenExclusive(path);
    if (fd < 0) {
        if (errno == EEXIST) return NewFileResult::Exists;
        error = "cannot create: " + ErrnoText(errno);
        return NewFileResult::NotCreated;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const long written = WriteSome(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = "cannot write: " + ErrnoText(written < 0 ? errno : ENOSPC);
            CloseFile(fd);
            return NewFileResult::NotWritten;
        }
        done += size_t(written);
    }
    // On disk before the rename, so a crash leaves the old file or the whole new one.
    if (SyncFile(fd) != 0) {
        error = "cannot write: " + ErrnoText(errno);
        CloseFile(fd);
        return NewFileResult::NotWritten;
    }
    if (CloseFile(fd) != 0) {
        error = "cannot write: " + ErrnoText(errno);
        return NewFileResult::NotWritten;
    }
    return NewFileResult::Written;
}

#ifdef _WIN32
bool StderrIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}
unsigned long CurrentProcessId() {
    return static_cast<unsigned long>(_getpid());
}
#else
bool StderrIsTerminal() {
    return isatty(fileno(stderr)) != 0;
}
unsigned long CurrentProcessId() {
    return static_cast<unsigned long>(getpid());
}
#endif

} // namespace blpconv
