#pragma once
// A record or suite table that a test host hands the plug-in, as raw bytes at the host's
// published layout (HostAbi.h). Every byte the host does not set holds a poison pattern, so a
// plug-in that reads or writes at a wrong offset meets garbage or is caught changing it.
#include "HostAbi.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace hostabi {

constexpr uint8_t kPoison = 0xA5;

class RawBlock {
  public:
    explicit RawBlock(uint32_t size) : bytes_(size, kPoison) {}

    template <typename T> T Get(Field field) const {
        Check(field, sizeof(T));
        T value;
        std::memcpy(&value, bytes_.data() + field.offset, sizeof value);
        return value;
    }
    template <typename T> void Set(Field field, T value) {
        Check(field, sizeof(T));
        std::memcpy(bytes_.data() + field.offset, &value, sizeof value);
    }
    // A part of a field: a point's h, a rectangle's bottom, a suite's slot.
    template <typename T> T GetAt(Field field, uint32_t offset) const {
        return Get<T>(Field{field.offset + offset, uint32_t(sizeof(T)), field.name});
    }
    template <typename T> void SetAt(Field field, uint32_t offset, T value) {
        Set(Field{field.offset + offset, uint32_t(sizeof(T)), field.name}, value);
    }

    void* data() { return bytes_.data(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

  private:
    void Check(Field field, size_t size) const {
        if (field.offset + size > bytes_.size() || size > field.size)
            throw std::logic_error(std::string("no room for this value in ") + field.name);
    }
    std::vector<uint8_t> bytes_;
};

// What changed from `before` to `after` outside the `allowed` fields: the names of the fields
// of `fields` that changed, or "byte N" for bytes that lie in no field (padding).
inline std::vector<std::string> ChangedOutside(const std::vector<uint8_t>& before,
                                               const std::vector<uint8_t>& after,
                                               const std::vector<Field>& fields,
                                               const std::vector<Field>& allowed) {
    auto within = [](const std::vector<Field>& list, size_t at) -> const Field* {
        for (const Field& f : list)
            if (at >= f.offset && at < f.offset + f.size) return &f;
        return nullptr;
    };
    std::vector<std::string> changed;
    for (size_t at = 0; at < before.size() && at < after.size(); ++at) {
        if (before[at] == after[at] || within(allowed, at)) continue;
        const Field* field = within(fields, at);
        const std::string name = field ? field->name : "byte " + std::to_string(at);
        if (changed.empty() || changed.back() != name) changed.push_back(name);
    }
    return changed;
}

// The FormatRecord fields the plug-in may write; a change anywhere else is a layout error or a
// write the host does not expect.
inline const std::vector<Field>& PluginWritableFormatFields() {
    using namespace format;
    static const std::vector<Field> fields = {errorString,      PluginUsing32BitCoordinates,
                                              maxData,          minDataBytes,
                                              maxDataBytes,     data,
                                              imageMode,        depth,
                                              planes,           imageSize,
                                              imageSize32,      theRect,
                                              theRect32,        loPlane,
                                              hiPlane,          colBytes,
                                              rowBytes,         planeBytes,
                                              imageRsrcData,    imageRsrcSize,
                                              transparencyPlane};
    return fields;
}

} // namespace hostabi
