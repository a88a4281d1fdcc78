// The About box through PluginMain's About selector, with a test as the user.
#include "TestHost.h"
#include "dialog/PIDialogHeadless.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kText = 3;
constexpr int kFirstLink = 4;
constexpr int kSecondLink = 5;
constexpr int16_t kHostsOwnResult = 7; // whatever the host left in its result word

class AboutBox : public ::testing::Test {
  protected:
    void TearDown() override { SetHeadlessDriver({}); }

    // Runs the About selector with `user` acting on the box; returns the result word.
    int16_t RunAbout(const PIHeadlessDriver& user) {
        SetHeadlessDriver(user);
        host.result = kHostsOwnResult;
        return host.Call(formatSelectorAbout, true);
    }

    testhost::TestHost host;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

size_t CharacterCount(const std::string& utf8) {
    size_t count = 0;
    for (unsigned char c : utf8)
        count += (c & 0xC0) != 0x80;
    return count;
}

TEST_F(AboutBox, ShowsTheAboutText) {
    std::string text;
    RunAbout([&](HWND d) {
        text = ItemCaption(d, kText);
        PressEscape(d);
    });
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 7u) << text;
    EXPECT_EQ(lines[0], "BLP");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Version 1.0 Release 1 (08/10/2013)");
    EXPECT_FALSE(lines[3].empty()) << "maker's notice";
    EXPECT_FALSE(lines[4].empty()) << "maker's notice";
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "A BLP image format plugin for Adobe Photoshop\u00AE.");
    EXPECT_LE(CharacterCount(text), 254u) << "the box shows no more";
}

TEST_F(AboutBox, LinkButtonsOpenTheirCaptionAndKeepTheBoxOpen) {
    std::vector<std::string> expected;
    RunAbout([&](HWND d) {
        for (int id : {kFirstLink, kSecondLink, kFirstLink}) {
            ASSERT_TRUE(ClickButton(d, id));
            expected.push_back("http://" + ItemCaption(d, id));
            EXPECT_FALSE(IsEnded(d));
        }
        PressEscape(d);
    });
    EXPECT_EQ(host.log.browsedUrls, expected);
    EXPECT_EQ(expected.front().rfind("http://www.", 0), 0u) << expected.front();
    EXPECT_EQ(host.SuitesHeld(), 0) << "the browse suite goes back with the others";
}

TEST_F(AboutBox, EndsOnEscapeEnterOrAClickBesideTheButtons) {
    const std::pair<const char*, std::function<bool(HWND)>> ways[] = {
        {"Escape typed", [](HWND d) { return TypeCharacter(d, 27); }},
        {"Enter typed", [](HWND d) { return TypeCharacter(d, 13); }},
        {"click beside the buttons", [](HWND d) { return ClickBesideControls(d); }},
        {"Escape through the dialog manager", [](HWND d) { return PressEscape(d); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        bool ended = false;
        EXPECT_EQ(RunAbout([&](HWND d) {
                      EXPECT_TRUE(way.second(d));
                      ended = IsEnded(d);
                  }),
                  kHostsOwnResult);
        EXPECT_TRUE(ended);
    }
}

TEST_F(AboutBox, OtherInputLeavesItOpen) {
    RunAbout([](HWND d) {
        EXPECT_TRUE(TypeCharacter(d, 'x'));
        EXPECT_FALSE(PressCloseBox(d)) << "no system menu, no close box";
        EXPECT_FALSE(ClickButton(d, 1)) << "OK is hidden";
        EXPECT_FALSE(ClickButton(d, 2)) << "Cancel is hidden";
        EXPECT_FALSE(IsEnded(d));
        PressEscape(d);
    });
}

TEST_F(AboutBox, WithoutTheBrowseSuiteTheLinksDoNothing) {
    host.faults.unavailableSuite = testhost::kFileListSuite;
    EXPECT_EQ(RunAbout([](HWND d) {
                  ClickButton(d, kFirstLink);
                  EXPECT_FALSE(IsEnded(d));
                  PressEscape(d);
              }),
              kHostsOwnResult);
    EXPECT_TRUE(host.log.browsedUrls.empty());
}

TEST_F(AboutBox, ABoxThatCannotBeShownChangesNothing) {
    EXPECT_EQ(RunAbout(PIHeadlessDriver()), kHostsOwnResult);
    EXPECT_EQ(host.dataSlot, 0) << "About does not make the private block";
}

} // namespace
