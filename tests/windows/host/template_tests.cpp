// The two dialog templates of RUR.8iv, read from the module and compared with the
// published control tables, written out here.
#include "PluginHost.h"
#include "WinTest.h"

#include <windows.h>

#include <cwctype>
#include <string>
#include <vector>

using winhost::ThePlugin;

namespace {

// One control record, used both for what the parser finds and for the tables the tests expect.
// CheckControls compares the fields one by one, so a new field needs a check there as well.
struct Control {
    int id;
    std::wstring windowClass; // lower case
    std::wstring caption;     // "#n" for a resource ordinal
    DWORD style;
    DWORD exStyle;
    int x, y, width, height;
};

// The header fields the tests look at, plus the controls in template order. fontSize stays 0 and
// font stays empty when the template carries no font.
struct Dialog {
    DWORD style = 0;
    std::wstring caption;
    int width = 0, height = 0;
    int fontSize = 0;
    std::wstring font;
    std::vector<Control> controls;
};

// A forward cursor over little-endian template bytes, which it does not own. Numbers and text are
// built from U16, which calls Need before it reads, so a truncated template throws instead of
// being read past its end.
class Reader {
  public:
    Reader(const uint8_t* start, size_t size) : start_(start), at_(start), end_(start + size) {}
    uint16_t U16() {
        Need(2);
        uint16_t v = uint16_t(at_[0] | at_[1] << 8);
        at_ += 2;
        return v;
    }
    uint32_t U32() {
        uint32_t low = U16();
        return low | uint32_t(U16()) << 16;
    }
    // Going through int16_t keeps the sign: 0xFFFF becomes -1, not 65535.
    int S16() { return static_cast<int16_t>(U16()); }
    std::wstring Text() {
        std::wstring s;
        for (uint16_t c = U16(); c; c = U16())
            s += static_cast<wchar_t>(c);
        return s;
    }
    // A name, or 0xFFFF and an ordinal written as "#n".
    std::wstring NameOrOrdinal() {
        // The marker is peeked at without moving, because a unit other than 0xFFFF is the first
        // character of the name and Text must read it again. Need comes first as the peek touches
        // two bytes.
        Need(2);
        if (at_[0] != 0xFF || at_[1] != 0xFF) return Text();
        U16();
        return L"#" + std::to_wstring(U16());
    }
    // Alignment counts from the start of the template, not from the memory address. At offset 50
    // the cursor moves to 52; at 52 it stays.
    void AlignToDword() {
        while ((at_ - start_) % 4)
            ++at_;
    }
    void Skip(size_t n) {
        Need(n);
        at_ += n;
    }

  private:
    void Need(size_t n) const {
        if (size_t(end_ - at_) < n) throw std::runtime_error("template ends early");
    }
    const uint8_t* start_;
    const uint8_t* at_;
    const uint8_t* end_;
};

// Brings both spellings of a class to one form for comparison. Ordinals 0x80 to 0x85 index the
// table, so "#129" gives "edit", while a written name such as "Button" is lowered to "button".
std::wstring ClassName(std::wstring name) {
    static const wchar_t* const kOrdinals[] = {L"button",  L"edit",      L"static",
                                               L"listbox", L"scrollbar", L"combobox"};
    for (int i = 0; i < 6; ++i)
        if (name == L"#" + std::to_wstring(0x80 + i)) return kOrdinals[i];
    for (wchar_t& c : name)
        c = static_cast<wchar_t>(std::towlower(c));
    return name;
}

Dialog ReadTemplate(int id) {
    HRSRC found = FindResourceA(ThePlugin().module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5));
    if (!found) throw std::runtime_error("no dialog " + std::to_string(id));
    Reader in(static_cast<const uint8_t*>(LockResource(LoadResource(ThePlugin().module, found))),
              SizeofResource(ThePlugin().module, found));
    Dialog d;
    const uint16_t first = in.U16(), second = in.U16();
    // An extended template opens with the words 1 and 0xFFFF. In a plain one the same two words
    // are the low and high halves of the style: 0x0080 and 0x80C8 make 0x80C80080.
    const bool extended = first == 1 && second == 0xFFFF;
    int count;
    if (extended) {
        in.U32(); // help id
        in.U32(); // extended style
        d.style = in.U32();
    } else {
        d.style = first | uint32_t(second) << 16;
        in.U32();
    }
    count = in.U16();
    // The dialog's own x and y are read to move past them and then dropped.
    in.S16(), in.S16();
    d.width = in.S16();
    d.height = in.S16();
    in.NameOrOrdinal(); // menu
    in.NameOrOrdinal(); // window class
    d.caption = in.Text();
    // The font fields exist only under this style bit. Reading them without it would consume the
    // start of the first control.
    if (d.style & DS_SETFONT) {
        d.fontSize = in.U16();
        if (extended) in.Skip(4); // weight, italic, character set
        d.font = in.Text();
    }
    for (int i = 0; i < count; ++i) {
        // The strings and creation data before a control have varying lengths, so the cursor may
        // stand between DWORD boundaries, where no control record starts.
        in.AlignToDword();
        Control c{};
        // The two formats store the styles in opposite order, and only the extended one puts a
        // help id before them.
        if (extended) {
            in.U32(); // help id
            c.exStyle = in.U32();
            c.style = in.U32();
        } else {
            c.style = in.U32();
            c.exStyle = in.U32();
        }
        c.x = in.S16(), c.y = in.S16(), c.width = in.S16(), c.height = in.S16();
        // The id is 32 bits wide in the extended format and 16 in the plain one. Both are
        // sign-extended, so 0xFFFFFFFF and 0xFFFF alike compare equal to the -1 in the tables.
        c.id = extended ? static_cast<int32_t>(in.U32()) : in.S16();
        c.windowClass = ClassName(in.NameOrOrdinal());
        c.caption = in.NameOrOrdinal();
        in.Skip(in.U16()); // creation data
        d.controls.push_back(c);
    }
    return d;
}

void CheckControls(const Dialog& d, const std::vector<Control>& expected) {
    // The counts are compared first because the loop indexes d.controls by positions in expected.
    // Controls are matched by position, so a changed order fails even if the set is the same.
    REQUIRE(d.controls.size() == expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Control& got = d.controls[i];
        const Control& want = expected[i];
        CHECK_EQ(got.id, want.id);
        CHECK_EQ(got.windowClass, want.windowClass);
        CHECK_EQ(got.caption, want.caption);
        CHECK_EQ(got.style, want.style);
        CHECK_EQ(got.exStyle, want.exStyle);
        CHECK_EQ(got.x, want.x);
        CHECK_EQ(got.y, want.y);
        CHECK_EQ(got.width, want.width);
        CHECK_EQ(got.height, want.height);
    }
}

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// WS_GROUP is left out because only the first button of the set adds it; on each button it would
// split the set into groups of one.
constexpr DWORD kRadio = kChild | WS_TABSTOP | BS_AUTORADIOBUTTON | BS_NOTIFY;

} // namespace

WIN_TEST(OptionsDialogTemplateHasThePublishedControls) {
    const Dialog d = ReadTemplate(16050);
    CHECK_EQ(d.caption, std::wstring(L"BLP Options"));
    CHECK_EQ(d.width, 192);
    CHECK_EQ(d.height, 137);
    CHECK_EQ(d.fontSize, 8);
    CHECK_EQ(d.font, std::wstring(L"MS Sans Serif"));
    // DS_SETFONT is masked out here; the font checks above already depend on it, since
    // ReadTemplate leaves the size at 0 without it.
    CHECK_EQ(d.style & ~DWORD(DS_SETFONT),
             DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME));
    CheckControls(
        d, {
               {1, L"button", L"&OK", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 130, 7, 50, 14},
               {2, L"button", L"&Cancel", kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 130, 24, 50, 14},
               {-1, L"button", L"Alpha Depth", kChild | BS_GROUPBOX, 0, 8, 53, 98, 72},
               {4, L"button", L"None", kRadio | WS_GROUP, 0, 16, 67, 33, 10},
               {5, L"button", L"1-bit Alpha", kRadio, 0, 16, 81, 49, 10},
               {6, L"button", L"4-bit Alpha", kRadio, 0, 16, 95, 49, 10},
               {7, L"button", L"8-bit Alpha", kRadio, 0, 16, 109, 49, 10},
               {3, L"combobox", L"", kChild | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 16, 19,
                82, 104},
               {-1, L"static", L"#104", kChild | SS_BITMAP, WS_EX_TRANSPARENT, 134, 86, 64, 64},
               {-1, L"button", L"Compression", kChild | BS_GROUPBOX, 0, 7, 6, 99, 35},
           });
}

WIN_TEST(AboutBoxTemplateHasThePublishedControls) {
    const Dialog d = ReadTemplate(16000);
    CHECK_EQ(d.caption, std::wstring());
    CHECK_EQ(d.width, 189);
    CHECK_EQ(d.height, 120);
    CHECK_EQ(d.fontSize, 8);
    CHECK_EQ(d.font, std::wstring(L"MS Sans Serif"));
    CHECK_EQ(d.style & ~DWORD(DS_SETFONT), DWORD(WS_POPUP | WS_CAPTION | DS_MODALFRAME));
    // The link captions are the maker's choice: web host names.
    const Control& first = d.controls.size() > 3 ? d.controls[3] : Control{};
    // Positions 3 and 4 hold the buttons with ids 4 and 5. If the template has too few controls,
    // an empty Control takes the place, so the caption check fails without an access outside the
    // vector.
    const Control& second = d.controls.size() > 4 ? d.controls[4] : Control{};
    CHECK(first.caption.find(L'.') != std::wstring::npos);
    CHECK(second.caption.find(L'.') != std::wstring::npos);
    // Unlike kChild this lacks WS_VISIBLE and adds WS_DISABLED: these two buttons are in the
    // template but not shown.
    constexpr DWORD kHidden = WS_CHILD | WS_DISABLED | WS_TABSTOP;
    // Both link captions in this table come from the template itself, so for them the comparison
    // cannot fail; the searches for a dot are what test their text.
    CheckControls(
        d,
        {
            {1, L"button", L"OK", kHidden | BS_DEFPUSHBUTTON, 0, 171, 7, 11, 14},
            {2, L"button", L"Cancel", kHidden | BS_PUSHBUTTON, 0, 172, 24, 10, 14},
            {3, L"static", L"Static", kChild | WS_GROUP | SS_LEFT, 0, 16, 7, 148, 83},
            {4, L"button", first.caption, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 13, 100, 67, 13},
            {5, L"button", second.caption, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 91, 100, 76, 13},
        });
}
