// The resources of RUR.8iv as the host and Windows read them, against the published
// layouts, built here byte by byte.
#include "PluginHost.h"
#include "WinTest.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

using winhost::ThePlugin;

namespace {

// Builds the expected resource bytes. The appending methods return the object itself, so a record
// can be written as one chain in the order of its fields.
struct Bytes {
    std::vector<uint8_t> data;

    Bytes& u8(uint8_t v) {
        data.push_back(v);
        return *this;
    }
    // The low byte goes first: le16(16000) appends 80 and 3E in hexadecimal.
    Bytes& le16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& le32(uint32_t v) { return le16(v & 0xFFFF).le16(v >> 16); }
    // A four-character code: an integer whose first character is the most significant
    // byte, stored little-endian.
    Bytes& code(const char* c) {
        // The bytes come out reversed in memory: "8BIF" is stored as F, I, B, 8. The casts to
        // uint8_t keep a character above 127 from being sign-extended into the other bytes.
        return le32(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 |
                    uint32_t(uint8_t(c[2])) << 8 | uint8_t(c[3]));
    }
    // Appends the characters in reading order with neither length nor terminator, so text("BLP ")
    // and code("BLP ") give different bytes.
    Bytes& text(const char* s) {
        data.insert(data.end(), s, s + std::strlen(s));
        return *this;
    }
    Bytes& cstring(const char* s) { return text(s).u8(0); }
    // One length byte comes first, so a string may hold at most 255 characters.
    Bytes& pstring(const char* s) { return u8(static_cast<uint8_t>(std::strlen(s))).text(s); }
    Bytes& zeros(size_t n) {
        data.insert(data.end(), n, 0);
        return *this;
    }
};

// The data of each property is filled with zeros to a multiple of four: "PluginMain" with its
// terminator takes 11 bytes and gets one more. The order of the entries matters, as the whole is
// compared byte by byte.
std::vector<uint8_t> ExpectedPipl() {
    struct Property {
        const char* key;
        Bytes data;
    };
    const Property properties[] = {
        {"kind", Bytes().code("8BIF")},
        {"name", Bytes().pstring("BLP").zeros(4)},
        {"vers", Bytes().le32(0x00010000)},
        {"8664", Bytes().cstring("PluginMain").zeros(1)},
        {"hstm", Bytes()
                     .le32(0)
                     .code("simP")
                     .code("null")
                     .le16(16000)
                     .cstring("Quartz_Lantern BLP")
                     .zeros(3)},
        {"mode", Bytes().u8(0xFF).u8(0xC0).zeros(2)},
        {"enbl", Bytes().cstring("true").zeros(3)},
        {"ms32", Bytes().le32(2147483647).le32(2147483647)},
        {"mxsz", Bytes().le16(32767).le16(32767)},
        {"mxch",
         [] {
             // A leading 1 and eleven values of 24 make twelve 16-bit words, 24 bytes, which needs
             // no filling.
             Bytes b;
             b.le16(1);
             for (int mode = 0; mode < 11; ++mode)
                 b.le16(24);
             return b;
         }()},
        {"fmTC", Bytes().code("BLP ").code("8BIM")},
        {"fftT", Bytes().code("8B1F").code("    ")},
        {"RdEx", Bytes().text("BLP ")},
        {"WrEx", Bytes().text("BLP ")},
        {"fftE", Bytes().text("BLP ")},
        {"fmtf", Bytes().u8(0x7E).zeros(3)},
        {"fmip", Bytes().u8(0x50).zeros(3)},
    };
    Bytes pipl;
    // The 17 is the number of entries in properties and must change with them.
    pipl.le16(1).le32(0).le32(17);
    for (const Property& p : properties) {
        // Each property has a 16-byte header whose last field is the length of its data, the
        // filling zeros included.
        pipl.code("8BIM").code(p.key).le32(0).le32(static_cast<uint32_t>(p.data.data.size()));
        pipl.data.insert(pipl.data.end(), p.data.data.begin(), p.data.data.end());
    }
    return pipl.data;
}

// Unlike the property list, this one has no filling between its fields, so a string of even or odd
// length moves everything after it.
std::vector<uint8_t> ExpectedAete() {
    Bytes a;
    a.le16(1).u8(1).u8(0).le16(0).le16(0).le16(1);
    a.pstring("Quartz_Lantern").pstring("").code("qzl1").le16(1).le16(1).le16(0).le16(1);
    // The closing 3 counts the entries that follow: the inheritance one, foo and bar.
    a.pstring("Quartz_Lantern blpFormat").code("simP").pstring("blp file format module").le16(3);
    a.pstring("<Inheritance>")
        .code("c@#^")
        .code("Fmt ")
        .pstring("parent class format")
        .le16(0x1000);
    a.pstring("foo").code("fooB").code("bool").pstring("foobar").le16(0x1000);
    a.pstring("bar").code("barF").code("bool").pstring("foobar").le16(0x1000);
    a.le16(0).le16(0).le16(0);
    return a.data;
}

// Takes the type before the name, the reverse of FindResourceA. A resource that is not there gives
// an empty vector, which the callers' size or text checks then report. The bytes are copied, and
// the locked resource itself needs no release.
std::vector<uint8_t> Resource(const char* type, LPCSTR name) {
    HRSRC found = FindResourceA(ThePlugin().module, name, type);
    if (!found) return {};
    const auto* bytes =
        static_cast<const uint8_t*>(LockResource(LoadResource(ThePlugin().module, found)));
    return std::vector<uint8_t>(bytes, bytes + SizeofResource(ThePlugin().module, found));
}

// A missing id leaves the zeroed buffer as it is, so it reads as an empty string.
std::wstring ResourceString(UINT id) {
    wchar_t text[1024] = {};
    LoadStringW(ThePlugin().module, id, text, 1024);
    return text;
}

} // namespace

WIN_TEST(ExportsPluginMainAndGenericProcByName) {
    CHECK(ThePlugin().pluginMain != nullptr);
    CHECK(ThePlugin().genericProc != nullptr);
}

WIN_TEST(PropertyListIsByteForByteThePublishedOne) {
    const std::vector<uint8_t> pipl = Resource("PIPL", MAKEINTRESOURCEA(16000));
    // The sum is 10 bytes of heading, 17 property headers of 16 bytes and 148 bytes of data.
    // Checking the size apart from the content tells a missing or extra field from a changed one.
    CHECK_EQ(pipl.size(), size_t(430));
    CHECK_EQ(wintest::Compare(pipl, ExpectedPipl()), std::string("same"));
}

WIN_TEST(TerminologyIsByteForByteThePublishedOne) {
    const std::vector<uint8_t> aete = Resource("AETE", MAKEINTRESOURCEA(16000));
    CHECK_EQ(aete.size(), size_t(184));
    CHECK_EQ(wintest::Compare(aete, ExpectedAete()), std::string("same"));
}

WIN_TEST(StringTableHoldsTheAboutTextAndTheHostMessages) {
    // The carets with a digit are placeholders and are compared unfilled. In the last text the
    // backslashes before the quotes belong to the stored string.
    const struct {
        UINT id;
        const wchar_t* text;
    } fixed[] = {
        {16989, L"BLP: ref num=^0."},
        {16990, L"An integer is required between ^1 and ^2."},
        {16991, L"A decimal number is required between ^1 and ^2."},
        {16992, L"This plug-in requires Adobe Photoshop\u00AE ^1 or later functionality."},
        {16993, L"This plug-in is incompatible with this version of the host program."},
        {16994, L"the required suite \\'^0\\' is unavailable"},
    };
    for (const auto& s : fixed)
        CHECK_EQ(ResourceString(s.id), std::wstring(s.text));

    const std::wstring about = ResourceString(16000);
    std::vector<std::wstring> lines;
    // Splits at line feeds and keeps empty lines. On the last line end is npos, so the length
    // passed to substr is larger than what remains and it takes the rest.
    for (size_t start = 0;;) {
        const size_t end = about.find(L'\n', start);
        lines.push_back(about.substr(start, end - start));
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    // Must end the case on a mismatch, because the checks below index up to lines[6].
    REQUIRE(lines.size() == 7);
    CHECK_EQ(lines[0], std::wstring(L"BLP"));
    CHECK(lines[1].empty());
    CHECK_EQ(lines[2], std::wstring(L"Version 1.0 Release 1 (08/10/2013)"));
    CHECK(!lines[3].empty() && !lines[4].empty());
    CHECK(lines[5].empty());
    CHECK_EQ(lines[6], std::wstring(L"A BLP image format plugin for Adobe Photoshop\u00AE."));
    CHECK(about.size() <= 254);
}

WIN_TEST(VersionResourceNamesTheFormatAndItsVersion) {
    const std::string& path = ThePlugin().path;
    DWORD ignored = 0;
    // The version data is read from the file at this path, not from the loaded module; a size of 0
    // means that there is none.
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    REQUIRE(size > 0);
    std::vector<char> info(size);
    REQUIRE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));

    // VerQueryValueA returns pointers into info, so the vector must outlive them and they are not
    // freed.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    REQUIRE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // The major number is in the high word and the minor one in the low word, so this is 13.0.
    CHECK_EQ(fixed->dwFileVersionMS, DWORD(13 << 16));
    CHECK_EQ(fixed->dwFileVersionLS, DWORD(0));
    CHECK_EQ(fixed->dwProductVersionMS, DWORD(13 << 16));
    CHECK_EQ(fixed->dwProductVersionLS, DWORD(0));
    // Flags outside the mask are not valid, so they are removed before the comparison.
    CHECK_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, DWORD(0));
    CHECK_EQ(fixed->dwFileOS, DWORD(0x40004));
    CHECK_EQ(fixed->dwFileType, DWORD(2));

    WORD* translation = nullptr;
    REQUIRE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation",
                           reinterpret_cast<void**>(&translation), &length));
    // Language 0x0409 and code page 1200, which is 04B0 in hexadecimal, together form the block
    // name 040904b0 used for the strings below.
    CHECK_EQ(translation[0], WORD(0x0409));
    CHECK_EQ(translation[1], WORD(1200));

    const struct {
        const char* name;
        const char* value; // null: any non-empty text of the maker's
    } strings[] = {
        {"FileDescription", "BLP"},  {"FileVersion", "0.X3"},     {"InternalName", "BLP"},
        {"OriginalFilename", "BLP"}, {"ProductVersion", "0.X3"},  {"CompanyName", nullptr},
        {"ProductName", nullptr},    {"LegalCopyright", nullptr},
    };
    for (const auto& s : strings) {
        char* value = nullptr;
        const std::string key = std::string("\\StringFileInfo\\040904b0\\") + s.name;
        if (!VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length)) {
            // Names the missing string in the message and goes on, so one run reports all that are
            // missing.
            wintest::Fail(__FILE__, __LINE__, std::string("no ") + s.name);
            continue;
        }
        if (s.value)
            CHECK_EQ(std::string(value), std::string(s.value));
        else
            CHECK(std::strlen(value) > 0);
    }
}

namespace {

// A resource with a number for a name passes that number in place of a pointer. It is therefore
// stored as an integer and never read as text. Returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names) {
    reinterpret_cast<std::vector<ULONG_PTR>*>(names)->push_back(reinterpret_cast<ULONG_PTR>(name));
    return TRUE;
}

} // namespace

WIN_TEST(ManifestAsksOnlyToRunAsTheInvoker) {
    std::vector<ULONG_PTR> names;
    EnumResourceNamesA(ThePlugin().module, MAKEINTRESOURCEA(24), CollectName,
                       reinterpret_cast<LONG_PTR>(&names));
    CHECK_EQ(names.size(), size_t(1));
    // The size is tested again because CHECK_EQ does not end the case, and names[0] needs an
    // element.
    CHECK(names.size() == 1 && names[0] == 2);

    const std::vector<uint8_t> bytes = Resource(MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(2));
    const std::string manifest(bytes.begin(), bytes.end());
    CHECK(manifest.find("<trustInfo") != std::string::npos);
    // The text must match exactly, with the same spacing and order of attributes.
    CHECK(manifest.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>") !=
          std::string::npos);
    // The tags are left open at the end so that they match with or without attributes.
    for (const char* other : {"<dependency", "<file", "<application", "<compatibility"})
        CHECK(manifest.find(other) == std::string::npos);
}
