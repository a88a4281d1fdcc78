/*
 * Serves byte ranges of a disk file through stdio; Read and Length both need an open file, so
 * Problem() must be empty before either is called.
 */
#include "FileSource.h"

#include <glib/gstdio.h>

#include <cerrno>
#include <sys/stat.h>

FileSource::FileSource(const char* filename) : file_(g_fopen(filename, "rb")) {
    if (file_ == nullptr) problem_ = g_strerror(errno);
}

FileSource::~FileSource() {
    if (file_ != nullptr) std::fclose(file_);
}

bool FileSource::Read(uint64_t offset, size_t count, uint8_t* to) {
    // A short read counts as failure, though `to` may then be partly filled.
    return fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0 &&
           std::fread(to, 1, count, file_) == count;
}

bool FileSource::Length(uint64_t& length) {
    struct stat status;
    if (fstat(fileno(file_), &status) != 0) return false;
    length = static_cast<uint64_t>(status.st_size);
    return true;
}
