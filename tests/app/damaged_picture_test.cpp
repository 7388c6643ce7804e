// Damaged pictures in the asset folder, as a hostile tester plants them: each is reported by name,
// the manifest's size is used, and recipe 1 still runs from start-up to the customer's meal in
// the simulator, within a modest peak of memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/PictureFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kExitButton = "gfx/Button/ButtonExitApp1.png";  // 180 x 90 in the manifest
constexpr long kPeakLimitKb = 400 * 1024;

struct SimRunResult {
    int status = -1;
    long peakKb = 0;
    std::string out;
};

// Runs the simulator on recipe 1's end-to-end script with `assets`, noting its peak memory.
SimRunResult runRecipe1(const fs::path& assets, const fs::path& outFile) {
    const std::string script = std::string(QUILLOWEN_EXAMPLES_DIR) + "/recipe1_end_to_end.sim";
    const std::string assetsArg = assets.string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::execl(QUILLOWEN_SIM_PATH, QUILLOWEN_SIM_PATH, "--seed", "40", "--assets", assetsArg.c_str(),
                script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    SimRunResult run;
    int raw = 0;
    struct rusage usage {};
    ::wait4(pid, &raw, 0, &usage);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.peakKb = usage.ru_maxrss;
    std::ifstream in(outFile);
    std::stringstream text;
    text << in.rdbuf();
    run.out = text.str();
    return run;
}

class DamagedPictureTest : public ::testing::TestWithParam<std::string> {};

TEST_P(DamagedPictureTest, ReportedByNameManifestSizeUsedRecipe1StillServed) {
#ifndef QUILLOWEN_SIM_PATH
    GTEST_SKIP() << "the simulator is not part of this build";
#else
    const fs::path dir =
        fs::temp_directory_path() / ("quillowen-damaged-" + GetParam() + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    for (const auto& damaged : picture_files::damagedPictures(180, 90)) {
        if (damaged.name == GetParam()) picture_files::write(dir / kExitButton, damaged.bytes);
    }
    const SimRunResult run = runRecipe1(dir, dir / "trace.txt");
    fs::remove_all(dir);

    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find(std::string(" error picture ") + kExitButton + " cannot be used: "),
              std::string::npos)
        << run.out.substr(0, 2000);
    EXPECT_NE(run.out.find("using the manifest size 180 x 90"), std::string::npos);
    // The exit button kept its size: the title's play tap went on to the dining room and the meal.
    EXPECT_EQ(run.out.find("host endGame"), std::string::npos);
    const auto back = run.out.rfind(" scene SceneRestaurant");
    ASSERT_NE(back, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("_suka", back), std::string::npos) << "the customer eats";
    EXPECT_NE(run.out.find("kursiPelanggan=0,0,0,0", back), std::string::npos);
    EXPECT_LT(run.peakKb, kPeakLimitKb);
    std::printf("%s: peak memory %ld kB\n", GetParam().c_str(), run.peakKb);
#endif
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedPictureTest,
                         ::testing::Values("HeaderClaiming65535WithNoData", "JpegClaiming20000",
                                           "Valid8000x8000", "TruncatedData", "HeaderSmallerThanItsData"),
                         [](const auto& info) { return info.param; });

}  // namespace
