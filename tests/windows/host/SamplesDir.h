#pragma once
// The folder of the public BLP1 samples as the host was given it (--samples DIR, a Windows
// path), or empty when it was not.
#include <string>

namespace winhost {

inline std::string& SamplesDirSlot() {
    static std::string dir;
    return dir;
}

inline void SetSamplesDir(const std::string& dir) {
    SamplesDirSlot() = dir;
}

inline const std::string& SamplesDir() {
    return SamplesDirSlot();
}

} // namespace winhost
