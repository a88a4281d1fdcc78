/*
 * Reads files as a stream or whole, and writes them through a temporary file that takes the
 * target's place at the end. ReadWholeFile opens through OpenForReading, so both give the same
 * causes for a file that cannot be opened. The byte-vector writer only wraps the callback writer,
 * which holds the naming, retry and cleanup logic.
 */
#include "file_io.h"

#include "platform.h"

#include <atomic>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace blpconv {

namespace fs = std::filesystem;

bool OpenForReading(const fs::path& path, std::ifstream& in, std::string& error) {
    std::error_code code;
    // On some systems a folder opens as a stream and fails only at the first read. With `code`
    // passed, a failed lookup yields false instead of throwing, and the open below reports the
    // cause.
    if (fs::is_directory(path, code)) {
        error = "cannot read: is a folder";
        return false;
    }
    in.open(path, std::ios::binary);
    if (!in) {
        error = "cannot open: " + std::generic_category().message(errno);
        return false;
    }
    return true;
}

bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::ifstream in;
    if (!OpenForReading(path, in, error)) return false;
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure, which the cast to size_t below would turn into a huge size.
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0) {
        error = "cannot read: the size is unknown";
        return false;
    }
    bytes.resize(size_t(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "cannot read: the file ended early";
        return false;
    }
    return true;
}

bool WriteFileAtomically(const fs::path& path, const std::vector<uint8_t>& bytes,
                         std::string& error) {
    return WriteFileAtomically(
        path, [&bytes](const WritePiece& write) { return write(bytes.data(), bytes.size()); },
        error);
}

bool WriteFileAtomically(const fs::path& path, const FileContent& content, std::string& error) {
    // Unique per process and call, so parallel jobs and concurrent runs never share a name.
    static std::atomic<unsigned long> counter{0};
    // A bare file name has an empty parent path. For "out.blp", process 1234 and counter 0 the
    // name becomes "./.out.blp.1234.0.tmp"; staying in the target's folder keeps the rename within
    // one file system.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code code;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path temp = folder / ".";
        temp += path.filename();
        temp += "." + std::to_string(CurrentProcessId()) + "." +
                std::to_string(counter.fetch_add(1)) + ".tmp";
        switch (WriteNewFile(temp, content, error)) {
        case NewFileResult::Exists:
            // Continues the for loop with the next counter value. The existing file belongs to
            // someone else, so it is not removed.
            continue;
        case NewFileResult::NotCreated:
            return false;
        case NewFileResult::NotWritten:
            // The removal reports into `code`, so `error` keeps the cause of the failed write.
            fs::remove(temp, code);
            return false;
        case NewFileResult::Written:
            break;
        }
        if (ReplaceWith(temp, path, error)) return true;
        fs::remove(temp, code);
        return false;
    }
    error = "cannot create: no free temporary name";
    return false;
}

} // namespace blpconv
