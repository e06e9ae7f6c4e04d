// Cases that need a freshly started kit (it holds one application per
// process) run in a child process of their own, as GoogleTest death tests.
// The child writes what it saw to standard error; the parent matches it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testsupport {

// Written at once, so that what the child says just before it ends, from the
// kit's exit handler or an application's destructor, is not lost.
inline void tell(const std::string& text) { std::fputs(text.c_str(), stderr); }

// The child's findings, one "entry;\n" each, written in one piece at its end.
class ChildReport {
public:
    void add(const std::string& entry) { text_ += entry + ";\n"; }
    [[noreturn]] void endChild() const {
        tell(text_);
        std::exit(0);
    }

private:
    std::string text_;
};

// child() in a process of its own, expected to exit with code and to write
// what matcher accepts. The child re-executes the test binary from the start
// (the thread-safe style) rather than forking a process that has a window and
// the driver's threads.
template <class Matcher>
void expectChild(void (*child)(), int code, const Matcher& matcher) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(child(), testing::ExitedWithCode(code), matcher);
}

}  // namespace testsupport
