// Every input that once made a fuzz target fail, run through the target's
// own checks in the ordinary build; a failing check aborts the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(FuzzRegressions, InputsPassTheChecksOfTheirTarget) {
    const std::filesystem::path dir = KORVELIN_REGRESSIONS;
    int inputs = 0;
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << KORVELIN_FUZZ_TARGET " has no regression inputs";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string data(std::istreambuf_iterator<char>(in), {});
        SCOPED_TRACE(entry.path().filename().string());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

}  // namespace
