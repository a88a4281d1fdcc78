/*
 * Collects test cases in a list while static objects initialise, then runs those the filter
 * selects, in the order they were registered. A failed check prints its place and raises a flag;
 * RunAll clears that flag before a case and reads it afterwards, so several failures still count
 * as one failed case.
 */
#include "WinTest.h"

#include <cstdio>
#include <exception>
#include <vector>

namespace wintest {
namespace {

struct Case {
    const char* name;
    CaseFunction run;
};

// A function-local static is built on first use, so registrations from other source files work
// whatever order their globals initialise in.
std::vector<Case>& Cases() {
    static std::vector<Case> cases;
    return cases;
}

bool gCaseFailed = false;

} // namespace

bool Register(const char* name, CaseFunction run) {
    Cases().push_back({name, run});
    return true;
}

void Fail(const char* file, int line, const std::string& what) {
    gCaseFailed = true;
    std::printf("  %s:%d: %s\n", file, line, what.c_str());
    std::fflush(stdout);
}

int RunAll(const std::string& filter) {
    int passed = 0, failed = 0;
    const bool exclude = !filter.empty() && filter[0] == '-';
    const std::string text = exclude ? filter.substr(1) : filter;
    for (const Case& c : Cases()) {
        if ((std::string(c.name).find(text) != std::string::npos) == exclude) continue;
        gCaseFailed = false;
        std::printf("[ RUN  ] %s\n", c.name);
        std::fflush(stdout);
        try {
            c.run();
        } catch (const Abort&) {
        } catch (const std::exception& e) {
            Fail(__FILE__, __LINE__, std::string("exception: ") + e.what());
        }
        std::printf("[ %s ] %s\n", gCaseFailed ? "FAIL" : " OK ", c.name);
        ++(gCaseFailed ? failed : passed);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    return failed;
}

} // namespace wintest
