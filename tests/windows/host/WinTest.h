#pragma once
// A small test framework for the Windows test host (GoogleTest is not packaged for
// mingw-w64): named cases, checks that record failures and go on, and REQUIRE that ends
// the case. Prints one line per case and "N passed, M failed".
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace wintest {

using CaseFunction = void (*)();
bool Register(const char* name, CaseFunction run);
void Fail(const char* file, int line, const std::string& what);
struct Abort {}; // thrown by REQUIRE

// Runs every case whose name contains `filter`, or, for "-TEXT", every case whose name does
// not contain TEXT; returns the number of failed cases.
int RunAll(const std::string& filter);

template <typename T> std::string Show(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
inline std::string Show(const std::wstring& value) {
    return std::string(value.begin(), value.end());
}

// "same", or where two byte strings part: for CHECK_EQ against "same".
inline std::string Compare(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
    for (size_t i = 0; i < got.size() && i < want.size(); ++i)
        if (got[i] != want[i]) return "differs from byte " + std::to_string(i);
    if (got.size() != want.size())
        return std::to_string(got.size()) + " bytes, not " + std::to_string(want.size());
    return "same";
}

} // namespace wintest

#define WIN_TEST(name)                                                                             \
    static void name();                                                                            \
    static const bool name##Registered = wintest::Register(#name, name);                           \
    static void name()

#define CHECK(condition)                                                                           \
    do {                                                                                           \
        if (!(condition)) wintest::Fail(__FILE__, __LINE__, #condition);                           \
    } while (0)

#define CHECK_EQ(actual, expected)                                                                 \
    do {                                                                                           \
        const auto& actual_ = (actual);                                                            \
        const auto& expected_ = (expected);                                                        \
        if (!(actual_ == expected_))                                                               \
            wintest::Fail(__FILE__, __LINE__,                                                      \
                          #actual " is " + wintest::Show(actual_) + ", expected " +                \
                              wintest::Show(expected_));                                           \
    } while (0)

#define REQUIRE(condition)                                                                         \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            wintest::Fail(__FILE__, __LINE__, #condition);                                         \
            throw wintest::Abort{};                                                                \
        }                                                                                          \
    } while (0)
