// The About box through PluginMain's About selector, with chosen user input. Its text and
// captions come from the Windows resources and are tested there (tests/windows/host).
#include "TestHost.h"
#include "dialog/PIDialogHeadless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kFirstLink = 4;
constexpr int kSecondLink = 5;
constexpr int16_t kHostsOwnResult = 7; // whatever the host left in its result word
using Acts = std::vector<PIHeadlessAct>;

class AboutBox : public ::testing::Test {
  protected:
    void TearDown() override { SetHeadlessUser(std::nullopt); }

    // Runs the About selector with the user playing `acts`; returns the result word.
    int16_t RunAbout(std::optional<Acts> acts) {
        SetHeadlessUser(std::move(acts));
        host.result = kHostsOwnResult;
        return host.Call(formatSelectorAbout, true);
    }

    testhost::TestHost host;
};

TEST_F(AboutBox, LinkButtonsGoToTheBrowseSuiteAndKeepTheBoxOpen) {
    // Still open after the clicks: the closing character is the one that ends it.
    EXPECT_EQ(RunAbout(Acts{Click(kFirstLink), Click(kSecondLink), Click(kFirstLink),
                            Message(WM_CHAR, 27)}),
              kHostsOwnResult);
    EXPECT_EQ(host.log.browsedUrls.size(), 3u);
    for (const std::string& url : host.log.browsedUrls)
        EXPECT_EQ(url.rfind("http://", 0), 0u) << url;
    EXPECT_EQ(host.SuitesHeld(), 0) << "the browse suite goes back with the others";
}

TEST_F(AboutBox, EndsOnEscapeEnterOrAClickBesideTheButtons) {
    const std::pair<const char*, PIHeadlessAct> ways[] = {
        {"Escape typed", Message(WM_CHAR, 27)},
        {"Enter typed", Message(WM_CHAR, 13)},
        {"click beside the buttons", Message(WM_LBUTTONDOWN, 0)},
        {"Cancel command", Command(IDCANCEL, 0)},
    };
    for (const auto& [what, act] : ways) {
        SCOPED_TRACE(what);
        // A box that did not end would leave the link click to reach the browse suite.
        EXPECT_EQ(RunAbout(Acts{act, Click(kFirstLink)}), kHostsOwnResult);
        EXPECT_TRUE(host.log.browsedUrls.empty());
    }
}

TEST_F(AboutBox, OtherInputLeavesItOpen) {
    EXPECT_EQ(RunAbout(Acts{Message(WM_CHAR, 'x'), Command(IDOK, 1), Click(kFirstLink),
                            Message(WM_CHAR, 27)}),
              kHostsOwnResult);
    EXPECT_EQ(host.log.browsedUrls.size(), 1u);
}

TEST_F(AboutBox, WithoutTheBrowseSuiteTheLinksDoNothing) {
    host.faults.unavailableSuite = testhost::kFileListSuite;
    EXPECT_EQ(RunAbout(Acts{Click(kFirstLink), Message(WM_CHAR, 27)}), kHostsOwnResult);
    EXPECT_TRUE(host.log.browsedUrls.empty());
}

TEST_F(AboutBox, ABoxThatCannotBeShownChangesNothing) {
    EXPECT_EQ(RunAbout(std::nullopt), kHostsOwnResult);
    EXPECT_EQ(host.dataSlot, 0) << "About does not make the private block";
}

} // namespace
