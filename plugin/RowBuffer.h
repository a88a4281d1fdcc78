#pragma once
// One row buffer lent by the host's Buffer suite, handed to the host in `data` and given back
// however the handler ends, an exception included.
#include "PISuites.h"
#include "PluginGlobals.h"

class RowBuffer {
  public:
    explicit RowBuffer(uint32_t size) {
        uint32_t requested = size;
        bytes_ = BufferSuite()->New(&requested, size);
        gPlugin.formatRecord->data = bytes_;
    }
    ~RowBuffer() {
        gPlugin.formatRecord->data = nullptr;
        if (bytes_) BufferSuite()->Dispose(&bytes_);
    }
    RowBuffer(const RowBuffer&) = delete;
    RowBuffer& operator=(const RowBuffer&) = delete;

    // Null when the host had no memory to lend.
    Ptr bytes() const { return bytes_; }

  private:
    Ptr bytes_ = nullptr;
};
