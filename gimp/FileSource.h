#pragma once
// A file on disk as the codec's byte source: the reader asks for the pieces it needs, so a
// thumbnail or level 0 reads no more of the file than that level.
#include "BLP/Reader.h"

#include <cstdio>
#include <string>

class FileSource : public blp::ByteSource {
  public:
    explicit FileSource(const char* filename);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Why the file cannot be opened; empty when it is open.
    const std::string& Problem() const { return problem_; }

    bool Read(uint64_t offset, size_t count, uint8_t* to) override;
    bool Length(uint64_t& length) override;

  private:
    std::FILE* file_ = nullptr;
    std::string problem_;
};
