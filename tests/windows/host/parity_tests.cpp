// The Windows build against the Linux build: the shared image saved through the real
// dialog with each choice gives the Linux build's file byte for byte, and each of those
// files opens to the image the Linux build opened.
#include "DialogUser.h"
#include "HostAbi.h"
#include "PluginHost.h"
#include "SaveChoices.h"
#include "WinTest.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using winhost::Host;

namespace {

std::vector<uint8_t> Reference(const std::string& name) {
    std::ifstream in(winhost::ReferencesDir() + "\\" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string Compare(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
    return want.empty() ? "no reference" : wintest::Compare(got, want);
}

std::string What(const savechoices::Choice& c) {
    return "kind " + std::to_string(c.kind) + ", alpha " + std::to_string(c.alpha);
}

// A host with 32-bit coordinates exchanges sizes and rectangles in imageSize32 and theRect32,
// one without in the packed 16-bit imageSize and theRect: both must give the same files.
constexpr int32_t kCoordinateBits[] = {32, 16};

void UseCoordinates(Host& host, int32_t bits) {
    host.record.Set(hostabi::format::HostSupports32BitCoordinates, int32_t(bits == 32));
}

} // namespace

WIN_TEST(SavesTheLinuxBuildsBytesForEveryDialogChoice) {
    REQUIRE(!winhost::ReferencesDir().empty());
    for (const int32_t bits : kCoordinateBits)
        for (const savechoices::Choice& choice : savechoices::Choices()) {
            std::printf("  case: %s, %d-bit coordinates\n", What(choice).c_str(), int(bits));
            Host host;
            UseCoordinates(host, bits);
            host.width = savechoices::kWidth;
            host.height = savechoices::kHeight;
            host.rgba = savechoices::Image();
            host.DescribeImage();
            CHECK_EQ(host.Call(formatSelectorOptionsPrepare), int16_t(0));
            const bool shown =
                winhost::CallWithDialog(host, formatSelectorOptionsStart, [&](HWND d) {
                    winhost::ChooseEntry(d, choice.kind);
                    const int alphaButton = 4 + choice.alpha;
                    if (IsWindowEnabled(GetDlgItem(d, alphaButton))) winhost::Click(d, alphaButton);
                    winhost::Click(d, IDOK);
                });
            CHECK(shown);
            CHECK_EQ(host.result, int16_t(0));
            CHECK_EQ(Compare(host.WriteRest(), Reference(savechoices::SavedName(choice))),
                     std::string("same"));
        }
}

WIN_TEST(OpensEveryFileToTheLinuxBuildsImage) {
    REQUIRE(!winhost::ReferencesDir().empty());
    for (const int32_t bits : kCoordinateBits)
        for (const savechoices::Choice& choice : savechoices::Choices()) {
            std::printf("  case: %s, %d-bit coordinates\n", What(choice).c_str(), int(bits));
            Host host;
            UseCoordinates(host, bits);
            CHECK_EQ(host.Open(winhost::ReferencesDir() + "\\" + savechoices::SavedName(choice)),
                     int16_t(0));
            const std::vector<uint8_t> opened = savechoices::OpenedBytes(
                host.width, host.height, host.receivedPlanes, host.received);
            CHECK_EQ(Compare(opened, Reference(savechoices::OpenedName(choice))),
                     std::string("same"));
            CHECK_EQ(host.suitesHeld, 0);
        }
}
