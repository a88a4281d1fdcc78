// The real "BLP Options" dialog and About box in the Windows dialog manager, driven by
// window messages from inside their message loops, through PluginMain as the host calls it.
#include "DialogUser.h"
#include "PIErrors.h"
#include "PluginHost.h"
#include "WinTest.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using winhost::Access;
using winhost::CallWithDialog;
using winhost::ChooseEntry;
using winhost::Click;
using winhost::Host;
using winhost::ParentWindow;
using winhost::PressKey;

namespace {

// Control ids of the alpha buttons. CheckedAlphaButton loops from kNone to kEightBit, so the four
// must stay consecutive.
constexpr int kNone = 4, kOneBit = 5, kFourBit = 6, kEightBit = 7;
// Positions in the compression list, not control ids; the first test ties them to the entries'
// texts.
constexpr int kIndexed = 0, kDxt = 1, kDxt5 = 2, kUncompressed = 3;

// The flags come in button order: None, 1-bit, 4-bit, 8-bit. Show turns them into digits, so
// "1001" means that None and 8-bit can be chosen.
std::array<bool, 4> AlphaButtonsEnabled(HWND dialog) {
    return {IsWindowEnabled(GetDlgItem(dialog, kNone)) != 0,
            IsWindowEnabled(GetDlgItem(dialog, kOneBit)) != 0,
            IsWindowEnabled(GetDlgItem(dialog, kFourBit)) != 0,
            IsWindowEnabled(GetDlgItem(dialog, kEightBit)) != 0};
}

// Returns the id of the one checked button, 0 when none is checked and -1 when several are.
// Comparing the result with an id therefore also proves that the other three buttons are clear.
int CheckedAlphaButton(HWND dialog) {
    int checked = 0;
    for (int id = kNone; id <= kEightBit; ++id) {
        if (IsDlgButtonChecked(dialog, id) != BST_CHECKED) continue;
        if (checked) return -1;
        checked = id;
    }
    return checked;
}

// Text beyond 511 characters is cut off; a control that is missing gives an empty string.
std::string Text(HWND dialog, int id) {
    char text[512] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::string ListEntry(HWND dialog, int position) {
    char text[256] = {};
    // CB_GETLBTEXT is not told the size of the buffer, so an entry must fit in 256 bytes with its
    // terminator. For a position out of range the buffer stays zeroed and the result is empty.
    SendDlgItemMessageA(dialog, winhost::kCompressionList, CB_GETLBTEXT, position,
                        reinterpret_cast<LPARAM>(text));
    return text;
}

std::string Show(const std::array<bool, 4>& flags) {
    std::string s;
    for (bool f : flags)
        s += f ? '1' : '0';
    return s;
}

// A 4 x 4 image with varied colour and alpha, so every choice writes something.
void GiveImage(Host& host) {
    // Four bytes a pixel make 64 bytes. The cast keeps the low eight bits of i * 53 + 7: byte 4 is
    // 219, while byte 5 would be 272 and wraps to 16.
    host.width = host.height = 4;
    host.rgba.resize(4 * 4 * 4);
    for (size_t i = 0; i < host.rgba.size(); ++i)
        host.rgba[i] = static_cast<uint8_t>(i * 53 + 7);
}

// Header bytes 8 to 10 of a written file: encoding, alpha depth, alpha type.
std::string HeaderChoice(const std::vector<uint8_t>& file) {
    // A file too short or without the BLP2 magic gives "none", the same word SaveWith uses when
    // nothing was written, so a broken file can't pass for a saved one.
    if (file.size() < 148 || std::string(file.begin(), file.begin() + 4) != "BLP2") return "none";
    return std::to_string(file[8]) + "/" + std::to_string(file[9]) + "/" + std::to_string(file[10]);
}

// Options start with `user` on the dialog, then the rest of the save. Returns the options
// result and the written header, or "none" when nothing was written.
std::pair<int16_t, std::string> SaveWith(Host& host, const std::function<void(HWND)>& user) {
    // The tests call this repeatedly on one host, so a cancel left from the previous showing must
    // not be taken for this one's result.
    host.result = 0;
    CHECK(CallWithDialog(host, formatSelectorOptionsStart, user));
    const int16_t optionsResult = host.result;
    // A cancelled dialog ends the save here, as WriteRest must not run after an error.
    if (optionsResult != 0) return {optionsResult, "none"};
    return {optionsResult, HeaderChoice(host.WriteRest())};
}

} // namespace

// The checks run inside the dialog's message loop, while its controls exist. The host has no
// image, so the callback ends with Escape and SaveWith stops before writing; its return value is
// not needed.
WIN_TEST(OptionsDialogOpensWithDxtAndEightBitAlpha) {
    Host host;
    SaveWith(host, [](HWND d) {
        char caption[64] = {};
        GetWindowTextA(d, caption, sizeof caption);
        CHECK_EQ(std::string(caption), std::string("BLP Options"));
        CHECK_EQ(SendDlgItemMessageA(d, winhost::kCompressionList, CB_GETCOUNT, 0, 0), LRESULT(4));
        CHECK_EQ(ListEntry(d, 0), std::string("Indexed (256 Color)"));
        CHECK_EQ(ListEntry(d, 1), std::string("DXT Compression"));
        CHECK_EQ(ListEntry(d, 2), std::string("DXT5 Compression"));
        CHECK_EQ(ListEntry(d, 3), std::string("Uncompressed"));
        CHECK_EQ(SendDlgItemMessageA(d, winhost::kCompressionList, CB_GETCURSEL, 0, 0),
                 LRESULT(kDxt));
        CHECK_EQ(CheckedAlphaButton(d), kEightBit);
        CHECK_EQ(Show(AlphaButtonsEnabled(d)), std::string("1111"));
        CHECK(IsWindowVisible(GetDlgItem(d, IDOK)));
        PressKey(d, VK_ESCAPE);
    });
}

// Follows a choice from the user's clicks to the header bytes. A case passes when the result code
// and the encoding, alpha depth and alpha type all match: Indexed with 4-bit alpha, for example,
// must give "1/4/8", and a cancelled dialog "none".
WIN_TEST(OptionsDialogChoicesReachTheWrittenFile) {
    struct Case {
        const char* what;
        std::function<void(HWND)> user;
        int16_t result;
        const char* header; // encoding/alphaDepth/alphaType, "none" when not saved
    };
    const Case cases[] = {
        {"OK at once", [](HWND d) { Click(d, IDOK); }, 0, "2/8/1"},
        {"Enter at once", [](HWND d) { PressKey(d, VK_RETURN); }, 0, "2/8/1"},
        {"DXT5 disables three depths",
         [](HWND d) {
             ChooseEntry(d, kDxt5);
             // DXT5 leaves 8-bit as the one enabled depth, and it must be the checked one too, or
             // OK would confirm a disabled button.
             CHECK_EQ(Show(AlphaButtonsEnabled(d)), std::string("0001"));
             CHECK_EQ(CheckedAlphaButton(d), kEightBit);
             Click(d, IDOK);
         },
         0, "2/8/7"},
        {"Uncompressed leaves None and 8-bit",
         [](HWND d) {
             // Uncompressed allows no alpha or 8-bit alpha. None is clicked because 8-bit is
             // already the default and would not show that the click had any effect.
             ChooseEntry(d, kUncompressed);
             CHECK_EQ(Show(AlphaButtonsEnabled(d)), std::string("1001"));
             Click(d, kNone);
             CHECK_EQ(CheckedAlphaButton(d), kNone);
             Click(d, IDOK);
         },
         0, "3/0/2"},
        {"Indexed with 4-bit",
         [](HWND d) {
             ChooseEntry(d, kIndexed);
             CHECK_EQ(Show(AlphaButtonsEnabled(d)), std::string("1111"));
             Click(d, kFourBit);
             CHECK_EQ(CheckedAlphaButton(d), kFourBit);
             Click(d, IDOK);
         },
         0, "1/4/8"},
        {"DXT with 1-bit, then Enter",
         [](HWND d) {
             Click(d, kOneBit);
             PressKey(d, VK_RETURN);
         },
         0, "2/1/0"},
        {"1-bit, then the list opened and closed",
         [](HWND d) {
             Click(d, kOneBit);
             CHECK_EQ(CheckedAlphaButton(d), kOneBit);
             // Opening and closing the list without picking another entry still puts the alpha
             // choice back to 8-bit, so the file gets depth 8 although 1-bit was clicked.
             SendDlgItemMessageA(d, winhost::kCompressionList, CB_SHOWDROPDOWN, TRUE, 0);
             SendDlgItemMessageA(d, winhost::kCompressionList, CB_SHOWDROPDOWN, FALSE, 0);
             CHECK_EQ(CheckedAlphaButton(d), kEightBit);
             Click(d, IDOK);
         },
         0, "2/8/1"},
        {"Indexed with 1-bit, then the focus into the list",
         [](HWND d) {
             ChooseEntry(d, kIndexed);
             Click(d, kOneBit);
             // Giving the list the focus is enough to reset the depth to 8-bit. The alpha choice
             // made before it is lost, and the header ends as 1/8/8 instead of 1/1/8.
             SetFocus(GetDlgItem(d, winhost::kCompressionList));
             CHECK_EQ(CheckedAlphaButton(d), kEightBit);
             Click(d, IDOK);
         },
         0, "1/8/8"},
        {"DXT5, then Indexed with 1-bit",
         [](HWND d) {
             ChooseEntry(d, kDxt5);
             // Going through DXT5 disables three buttons; choosing Indexed must enable them again,
             // and the 1-bit click after it must reach the file.
             ChooseEntry(d, kIndexed);
             CHECK_EQ(Show(AlphaButtonsEnabled(d)), std::string("1111"));
             Click(d, kOneBit);
             Click(d, IDOK);
         },
         0, "1/1/8"},
        {"Indexed, the focus in the list, then 1-bit",
         [](HWND d) {
             ChooseEntry(d, kIndexed);
             SetFocus(GetDlgItem(d, winhost::kCompressionList));
             Click(d, kOneBit); // the list loses the focus first: 8-bit, then 1-bit
             CHECK_EQ(CheckedAlphaButton(d), kOneBit);
             Click(d, IDOK);
         },
         0, "1/1/8"},
        {"Escape", [](HWND d) { PressKey(d, VK_ESCAPE); }, userCanceledErr, "none"},
        {"Cancel button", [](HWND d) { Click(d, IDCANCEL); }, userCanceledErr, "none"},
        {"close box", [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, userCanceledErr,
         "none"},
    };
    // A fresh host for each case keeps a choice or result of one case from reaching the next.
    for (const Case& c : cases) {
        std::printf("  case: %s\n", c.what);
        Host host;
        GiveImage(host);
        const auto [result, header] = SaveWith(host, c.user);
        CHECK_EQ(result, c.result);
        CHECK_EQ(header, std::string(c.header));
        // Suites the plug-in acquired must be given back on the cancelled paths as well as on the
        // saved ones.
        CHECK_EQ(host.suitesHeld, 0);
    }
}

// Three showings share one host: the first confirms Indexed with 4-bit, the second picks
// Uncompressed but is cancelled, and the third looks at what the dialog offers. The confirmed
// choice and the dialog's starting state are thus shown to be separate things.
WIN_TEST(CancelKeepsTheLastConfirmedChoice) {
    Host host;
    GiveImage(host);
    CHECK_EQ(SaveWith(host,
                      [](HWND d) {
                          ChooseEntry(d, kIndexed);
                          Click(d, kFourBit);
                          Click(d, IDOK);
                      })
                 .second,
             std::string("1/4/8"));
    CHECK_EQ(SaveWith(host,
                      [](HWND d) {
                          ChooseEntry(d, kUncompressed);
                          PressKey(d, VK_ESCAPE);
                      })
                 .first,
             userCanceledErr);
    // A host that saved anyway would write the last confirmed choice.
    host.result = 0;
    CHECK_EQ(HeaderChoice(host.WriteRest()), std::string("1/4/8"));
    // And the next showing starts from the defaults again.
    SaveWith(host, [](HWND d) {
        CHECK_EQ(SendDlgItemMessageA(d, winhost::kCompressionList, CB_GETCURSEL, 0, 0),
                 LRESULT(kDxt));
        CHECK_EQ(CheckedAlphaButton(d), kEightBit);
        PressKey(d, VK_ESCAPE);
    });
}

// The second parent lies partly off the screen, so the centred position must be pulled back into
// the work area. With a 300 by 200 dialog, the first parent gives x = 100 + (700 - 300) / 2 = 300
// and y = 80 + (500 - 200) / 3 = 180. The second gives -250 and -200, which a work area starting
// at 0, 0 turns into 0 and 0.
WIN_TEST(DialogSitsCentredAThirdDownOverTheActiveWindow) {
    struct Case {
        int x, y, width, height;
    };
    for (const Case& c : {Case{100, 80, 700, 500}, Case{-400, -300, 600, 500}}) {
        ParentWindow parent(c.x, c.y, c.width, c.height);
        Host host;
        RECT over{}, dialog{}, work{};
        HWND owner = nullptr;
        CallWithDialog(host, formatSelectorOptionsStart, [&](HWND d) {
            // The rectangles and the owner are read while the dialog is open, since its handle is
            // no longer valid once CallWithDialog returns. The comparisons can wait until then.
            GetWindowRect(parent.window(), &over);
            GetWindowRect(d, &dialog);
            owner = GetWindow(d, GW_OWNER);
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            // The work area, which leaves out the task bar, is taken from the monitor nearest the
            // parent, so the expected position also holds with several monitors.
            GetMonitorInfoA(MonitorFromWindow(parent.window(), MONITOR_DEFAULTTONEAREST), &monitor);
            work = monitor.rcWork;
            PressKey(d, VK_ESCAPE);
        });
        CHECK(owner == parent.window());
        const int w = dialog.right - dialog.left, h = dialog.bottom - dialog.top;
        int x = over.left + ((over.right - over.left) - w) / 2;
        int y = over.top + ((over.bottom - over.top) - h) / 3;
        // The near edge is tested first, then the far one; a dialog that already fits keeps its
        // position.
        x = x < work.left ? work.left : x + w > work.right ? work.right - w : x;
        y = y < work.top ? work.top : y + h > work.bottom ? work.bottom - h : y;
        CHECK_EQ(dialog.left, LONG(x));
        CHECK_EQ(dialog.top, LONG(y));
    }
}

// The host may name the module that holds the dialogs. When it names the plug-in, or has no such
// suite, the dialog appears; when it names another module, no dialog can be shown.
WIN_TEST(DialogsComeFromTheModuleTheHostNames) {
    struct Case {
        Access access;
        bool shown;
        size_t queries;
    };
    for (const Case& c : {Case{Access::PluginModule, true, 1}, Case{Access::NoSuite, true, 0},
                          Case{Access::OtherModule, false, 1}}) {
        Host host;
        host.access = c.access;
        const bool shown = CallWithDialog(host, formatSelectorOptionsStart,
                                          [](HWND d) { PressKey(d, VK_RETURN); });
        CHECK_EQ(shown, c.shown);
        // A dialog that could not be shown ends the call like a cancel, so the host does not go on
        // to save with a choice nobody made.
        CHECK_EQ(host.result, c.shown ? int16_t(0) : userCanceledErr);
        CHECK_EQ(host.accessQueries.size(), c.queries);
        // Without the suite there is no query to look at. Otherwise the first one must carry this
        // host's own address.
        if (!host.accessQueries.empty())
            CHECK(host.accessQueries[0] == static_cast<const void*>(&host));
    }
}

WIN_TEST(AboutBoxShowsTheTextAndOpensTheLinks) {
    Host host;
    constexpr int16_t kHostsOwnResult = 7;
    // A non-zero value set beforehand shows whether the About call writes to the result; it must
    // come back as 7.
    host.result = kHostsOwnResult;
    std::string text;
    std::vector<std::string> expected;
    bool openAfterClicks = false;
    CHECK(CallWithDialog(host, formatSelectorAbout, [&](HWND d) {
        text = Text(d, 3);
        // Link 4 is clicked again after link 5, so the recorded URLs must match in order and in
        // number, repeats included. The expected URLs are built from the buttons' own captions.
        for (int id : {4, 5, 4}) {
            Click(d, id);
            expected.push_back("http://" + Text(d, id));
        }
        // Read before Escape is sent, to show that clicking a link leaves the box open.
        openAfterClicks = IsWindowVisible(d) != 0;
        PressKey(d, VK_ESCAPE);
    }));
    CHECK_EQ(text.substr(0, 3), std::string("BLP"));
    CHECK(text.find("Version 1.0 Release 1 (08/10/2013)") != std::string::npos);
    CHECK(openAfterClicks);
    CHECK(host.browsedUrls == expected);
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test.
    CHECK_EQ(expected[0].rfind("http://www.", 0), size_t(0));
    CHECK(expected[1] != expected[0]);
    CHECK_EQ(host.result, kHostsOwnResult);
    CHECK_EQ(host.suitesHeld, 0);
    // The About call must leave no data behind in the host's slot.
    CHECK(host.dataSlot == 0);
}

WIN_TEST(AboutBoxClosesOnEscapeEnterOrAClickBesideTheButtons) {
    // The WM_CHAR messages carry character codes, 27 for Escape and 13 for Enter, and go to the
    // dialog window itself. The mouse message presses at client point 4, 4, in the corner away
    // from the buttons.
    const std::pair<const char*, std::function<void(HWND)>> ways[] = {
        {"Escape key", [](HWND d) { PressKey(d, VK_ESCAPE); }},
        {"Escape typed", [](HWND d) { PostMessageA(d, WM_CHAR, 27, 1); }},
        {"Enter typed", [](HWND d) { PostMessageA(d, WM_CHAR, 13, 1); }},
        {"click beside the buttons",
         [](HWND d) { PostMessageA(d, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4)); }},
    };
    for (const auto& [what, close] : ways) {
        std::printf("  case: %s\n", what);
        Host host;
        host.result = 7;
        CHECK(CallWithDialog(host, formatSelectorAbout, close));
        CHECK_EQ(host.result, int16_t(7));
        CHECK(host.browsedUrls.empty());
    }
}

// A click on a link must be harmless when the host cannot open a browser: no URL is recorded, the
// box stays open and the result keeps its value.
WIN_TEST(AboutBoxLinksDoNothingWithoutTheBrowseSuite) {
    Host host;
    host.browseSuite = false;
    host.result = 7;
    bool openAfterClick = false;
    CHECK(CallWithDialog(host, formatSelectorAbout, [&](HWND d) {
        Click(d, 4);
        openAfterClick = IsWindowVisible(d) != 0;
        PressKey(d, VK_ESCAPE);
    }));
    CHECK(openAfterClick);
    CHECK(host.browsedUrls.empty());
    CHECK_EQ(host.result, int16_t(7));
}
