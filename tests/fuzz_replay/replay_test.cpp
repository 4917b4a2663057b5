// Replays the inputs a fuzz target keeps (its seed corpus and the inputs that
// once failed it) through the target's own checks, in the ordinary build and
// under the sanitizer build. Each input is one test; a failed check aborts
// that test's process, which CTest reports under the input's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputs() {
    std::vector<fs::path> files;
    for (const char* dir : {FORMSMITH_FUZZ_CORPUS, FORMSMITH_FUZZ_REGRESSIONS}) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(dir, error))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzReplay : public ::testing::TestWithParam<fs::path> {};

TEST_P(FuzzReplay, PassesTheTargetsChecks) {
    std::ifstream in(GetParam(), std::ios::binary);
    ASSERT_TRUE(in) << GetParam();
    const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), 0);
}

// Test names: the folder ("corpus" or "regressions") and the file name, with
// anything but letters and digits made an underscore.
std::string inputName(const ::testing::TestParamInfo<fs::path>& info) {
    const std::string folder = info.param.parent_path().parent_path().filename() == "corpus" ? "corpus" : "regression";
    std::string name = folder + "_" + info.param.filename().string();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzReplay, ::testing::ValuesIn(inputs()), inputName);

TEST(FuzzReplayInputs, TheCorpusIsThere) { EXPECT_FALSE(inputs().empty()); }

}  // namespace
