/*
 * Implements the system-dependent calls twice, once for Windows and once for POSIX. Small helpers
 * with equal signatures open, write, sync and close a descriptor, so WriteNewFile is written just
 * once on top of them. Failures come back as text in the caller's error string. On Windows, text
 * is converted between UTF-8 and UTF-16 at the edge, where arguments, messages and console output
 * pass through.
 */
#include "platform.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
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
std::string Utf8FromWide(const wchar_t* text, int length) {
    // The first call only measures and the second fills the string. The explicit length means no
    // terminating null is counted; empty text or a failed conversion yields an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, &out[0], size, nullptr, nullptr);
    return out;
}

std::wstring WideFromUtf8(const std::string& text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(size_t(size > 0 ? size : 0), L'\0');
    if (size > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &out[0], size);
    return out;
}

std::string LastErrorText() {
    // Read before anything else, since later system calls may overwrite the thread's last error.
    const DWORD code = GetLastError();
    wchar_t* message = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string text = length > 0 ? Utf8FromWide(message, int(length)) : std::string();
    // FormatMessageW allocated the buffer itself, so it is released with LocalFree, which accepts
    // null if no message was found.
    LocalFree(message);
    // System messages end in a full stop and a line break; "Access is denied.\r\n" becomes "Access
    // is denied" and can stand inside a longer sentence.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
        text.pop_back();
    return text.empty() ? "Windows error " + std::to_string(code) : text;
}

// The console behind `stream`, or null when it goes to a file or pipe.
HANDLE ConsoleOf(std::FILE* stream) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console handle, which separates a console from files,
    // pipes and the NUL device.
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

int OpenExclusive(const std::filesystem::path& path) {
    // _O_EXCL makes the check for an existing file and its creation one step. _O_BINARY keeps the
    // C runtime from turning each LF byte into CR LF.
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long WriteSome(int fd, const uint8_t* data, size_t count) {
    // _write takes an unsigned count and returns an int, so one call is limited to 1 GiB. The
    // caller loops: 2.5 GiB goes out in at least three calls.
    const unsigned chunk = count > 0x40000000u ? 0x40000000u : unsigned(count);
    return _write(fd, data, chunk);
}
// FlushFileBuffers on the file's handle.
int SyncFile(int fd) {
    return _commit(fd);
}
int CloseFile(int fd) {
    return _close(fd);
}
#else
int OpenExclusive(const std::filesystem::path& path) {
    // O_CLOEXEC keeps the descriptor out of programs started later, and the umask narrows the 0666
    // permissions.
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

NewFileResult WriteNewFile(const std::filesystem::path& path, const FileContent& content,
                           std::string& error) {
    const int fd = OpenExclusive(path);
    if (fd < 0) {
        // Reported without touching error, so the caller can tell a taken name from a real
        // failure.
        if (errno == EEXIST) return NewFileResult::Exists;
        error = "cannot create: " + ErrnoText(errno);
        return NewFileResult::NotCreated;
    }
    // content may call this repeatedly; each call appends at the descriptor's current position and
    // returns true only when all its bytes are written.
    const WritePiece write = [fd, &error](const uint8_t* bytes, size_t count) {
        size_t done = 0;
        while (done < count) {
            const long written = WriteSome(fd, bytes + done, count - done);
            // A signal interrupted the call before any byte was written, so the same range is
            // tried again.
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                // A result of 0 sets no errno, so it is reported as a full disk instead of some
                // stale code.
                error = "cannot write: " + ErrnoText(written < 0 ? errno : ENOSPC);
                return false;
            }
            done += size_t(written);
        }
        return true;
    };
    // After a failed write, error is already filled; if content stops for a reason of its own,
    // nothing here sets a message.
    if (!content(write)) {
        CloseFile(fd);
        return NewFileResult::NotWritten;
    }
    // On disk before the rename, so a crash leaves the old file or the whole new one.
    if (SyncFile(fd) != 0) {
        error = "cannot write: " + ErrnoText(errno);
        CloseFile(fd);
        return NewFileResult::NotWritten;
    }
    // Closing can still report a delayed write error, so the file counts as written only after it
    // succeeds.
    if (CloseFile(fd) != 0) {
        error = "cannot write: " + ErrnoText(errno);
        return NewFileResult::NotWritten;
    }
    return NewFileResult::Written;
}

#ifdef _WIN32
std::vector<std::string> CommandLineArguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    // Starts at 1 to skip the program's name. If the command line could not be split, wide is null
    // and the list stays empty.
    for (int i = 1; wide && i < count; ++i)
        args.push_back(Utf8FromWide(wide[i], int(wcslen(wide[i]))));
    LocalFree(wide);
    return args;
}

bool ReplaceWith(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::string& error) {
    // Without MOVEFILE_REPLACE_EXISTING an existing target would make the move fail. Copying is
    // not allowed by the flags, so a move to another volume fails instead of becoming a slow copy.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    error = "cannot replace: " + LastErrorText();
    return false;
}

void PrintText(std::FILE* stream, const std::string& text) {
    const HANDLE console = ConsoleOf(stream);
    if (!console) {
        std::fwrite(text.data(), 1, text.size(), stream);
        std::fflush(stream);
        return;
    }
    // WriteConsoleW bypasses the stream's buffer, so text already buffered has to go out first to
    // keep the order.
    std::fflush(stream);
    const std::wstring wide = WideFromUtf8(text);
    DWORD written = 0;
    WriteConsoleW(console, wide.data(), DWORD(wide.size()), &written, nullptr);
}

bool StderrIsTerminal() {
    // _isatty also holds for the NUL device; only a console shows a progress bar.
    return ConsoleOf(stderr) != nullptr;
}
unsigned long CurrentProcessId() {
    return static_cast<unsigned long>(_getpid());
}
#else
std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

bool ReplaceWith(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::string& error) {
    // rename replaces an existing target atomically but cannot cross file systems, so both paths
    // must be on the same one.
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    error = "cannot replace: " + ErrnoText(errno);
    return false;
}

void PrintText(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

bool StderrIsTerminal() {
    return isatty(fileno(stderr)) != 0;
}
unsigned long CurrentProcessId() {
    return static_cast<unsigned long>(getpid());
}
#endif

} // namespace blpconv
