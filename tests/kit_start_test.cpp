// Starting the kit in processes of their own: ofRunApp seeds the random
// numbers before the application's set-up, differently at every launch, so
// two launches of the sketch start their strokes at other photo columns.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Launch {
    std::string out;
    int status = -1;
};

// Runs the program and reads all it prints on standard output.
Launch launch(const char* program) {
    Launch l;
    FILE* pipe = popen(program, "r");
    if (pipe == nullptr) return l;
    std::array<char, 256> buffer{};
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) l.out.append(buffer.data(), n);
    l.status = pclose(pipe);
    return l;
}

std::vector<float> numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<float> out;
    for (float v; in >> v;) out.push_back(v);
    return out;
}

TEST(KitStart, EachLaunchDrawsOtherRandomNumbers) {
    // Without the seed, or with one that only changes once a second, two
    // launches in a row would print the same draws.
    const Launch first = launch(FIRST_RANDOM_DRAWS);
    const Launch second = launch(FIRST_RANDOM_DRAWS);
    for (const Launch* l : {&first, &second}) {
        ASSERT_TRUE(WIFEXITED(l->status) && WEXITSTATUS(l->status) == 0)
            << FIRST_RANDOM_DRAWS << " did not end as it should (status " << l->status << ")";
        const std::vector<float> draws = numbers(l->out);
        ASSERT_EQ(draws.size(), 4u) << "printed: " << l->out;
        for (float d : draws) {
            EXPECT_GE(d, 0.0f) << l->out;
            EXPECT_LT(d, 640.0f) << l->out;
        }
    }
    EXPECT_NE(numbers(first.out), numbers(second.out)) << "both launches drew " << first.out;
}

}  // namespace
