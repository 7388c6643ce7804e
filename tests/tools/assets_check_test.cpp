// The asset checker as a producer runs it: over a folder holding one file of every kind of fault,
// and over the game's own kits.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameSounds.h"
#include "support/PictureFiles.h"

namespace fs = std::filesystem;
namespace pf = picture_files;

namespace {

// The status stays -1 when the checker could not be started or did not exit normally, which no
// test here accepts as a result.
struct CheckerRun {
    int status = -1;
    std::string out;
};

CheckerRun runChecker(const std::string& arguments) {
    // The quotes keep a program path with spaces in one piece. Callers quote their own folders,
    // because `arguments` goes to the shell as it is.
    const std::string command = std::string("\"") + QUILLOWEN_ASSETS_PATH + "\" check " + arguments + " 2>&1";
    CheckerRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// A valid sound: a tenth of a second of 16-bit mono silence as WAV data, which the mixer reads
// whatever the file's name.
pf::Bytes wavSilence() {
    // A tenth of 44100 samples a second is 4410, at 2 bytes each 8820 bytes of data.
    const std::uint32_t samples = 4410, dataBytes = samples * 2;
    pf::Bytes b;
    auto text = [&](const char* s) { b.insert(b.end(), s, s + 4); };
    // WAV numbers are stored low byte first: 44100 is 0xAC44, so it is written as 44 AC 00 00.
    auto le = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    text("RIFF");
    // The RIFF size leaves out its own 8 bytes of tag and length: 44 header bytes less 8, plus the
    // data, is 8856.
    le(36 + dataBytes, 4);
    text("WAVE");
    text("fmt ");
    le(16, 4);
    le(1, 2);  // PCM
    le(1, 2);  // mono
    le(44100, 4);
    // Bytes per second, 44100 samples of 2 bytes; it has to change together with the rate or the
    // sample width.
    le(88200, 4);
    le(2, 2);
    le(16, 2);
    text("data");
    le(dataBytes, 4);
    b.insert(b.end(), dataBytes, 0);
    return b;
}

class AssetCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's folders.
        root_ = fs::temp_directory_path() / ("quillowen-assets-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "kit");
        // Columns are path, width and height, separated by tabs. Good.png is the one entry meant
        // to pass; each of the others meets a different fault in the files below.
        std::ofstream(root_ / "pictures.tsv") << "# the test's manifest\n"
                                                 "gfx/Good.png\t40\t30\n"
                                                 "gfx/Missing.png\t40\t30\n"
                                                 "gfx/WrongSize.png\t40\t30\n"
                                                 "gfx/Truncated.png\t40\t30\n"
                                                 "gfx/BadHeader.jpg\t40\t30\n"
                                                 "gfx/Huge.png\t40\t30\n"
                                                 "gfx/Sheet.png\t70\t30\n";
        // The sheet has the size its manifest entry gives, but 70 / 20 is three and a half frames,
        // so the frame check alone can object to it.
        std::ofstream(root_ / "sheets.tsv") << "Sheet.png\t20\t30\n";
        const fs::path kit = root_ / "kit";
        pf::write(kit / "gfx/Good.png", pf::png(40, 30));
        pf::write(kit / "gfx/WrongSize.png", pf::png(48, 30));
        // The whole picture is 248 bytes and the cut leaves 148. Signature and header take the
        // first 33, so the size still reads correctly and it is the pixel data that breaks off.
        pf::write(kit / "gfx/Truncated.png", pf::truncated(pf::png(40, 30)));
        pf::write(kit / "gfx/BadHeader.jpg", {0xFF, 0xD8, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
        // There is no pixel data at all, so the refusal has to come from the claimed size.
        pf::write(kit / "gfx/Huge.png", pf::pngHeaderOnly(100000, 100000));
        pf::write(kit / "gfx/Sheet.png", pf::png(70, 30));
        pf::write(kit / "sfx/touch.ogg", wavSilence());
        // Present but not a sound, so it must be reported as refused and not as missing.
        pf::write(kit / "sfx/pop.ogg", pf::Bytes(2000, 0x5a));
        // Listed in no manifest line, which makes it an extra file: a warning, not an error.
        pf::write(kit / "gfx/Unused.png", pf::png(8, 8));
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string tables() const {
        return "--manifest \"" + (root_ / "pictures.tsv").string() + "\" --sheets \"" +
               (root_ / "sheets.tsv").string() + "\" ";
    }
    fs::path root_;
};

// `start` may be found anywhere in a line, and `containing` is looked for from there to the end of
// that line. An empty `containing` always matches.
bool hasLine(const std::string& out, const std::string& start, const std::string& containing) {
    std::size_t at = 0;
    while ((at = out.find(start, at)) != std::string::npos) {
        // On a last line without a newline, find gives npos and substr simply takes the rest.
        const std::string line = out.substr(at, out.find('\n', at) - at);
        if (line.find(containing) != std::string::npos) return true;
        // Moves past this match, or the next search would find it again for ever.
        ++at;
    }
    return false;
}

}  // namespace

TEST_F(AssetCheckTest, Check_ReportsEveryFaultByKind) {
    const CheckerRun run = runChecker(tables() + "\"" + (root_ / "kit").string() + "\"");
    EXPECT_EQ(run.status, 1) << run.out;
    const std::string sounds = std::to_string(gameSoundNames().size());
    struct Case {
        const char* start;
        const char* containing;
    };
    // The seven pictures split into 1 + 1 + 3 + 1 + 1, the three refused ones being Truncated,
    // BadHeader and Huge. A picture added to the fixture changes this first line.
    const Case cases[] = {
        {"pictures: 7 checked, 1 ok, 1 missing, 3 refused, 1 of the wrong size, 1 broken sheets", ""},
        {"error   gfx/Missing.png: ", "missing"},
        {"error   gfx/WrongSize.png: ", "is 48 x 30, the manifest says 40 x 30"},
        {"error   gfx/Truncated.png: ", "truncated"},
        {"error   gfx/BadHeader.jpg: ", "not a PNG or JPEG file, or its header is damaged"},
        {"error   gfx/Huge.png: ", "its header claims 100000 x 100000 pixels, above the limit"},
        {"error   gfx/Sheet.png: ", "is 70 x 30: not a whole number of 20 x 30 frames"},
        {"error   sfx/pop.ogg: ", "does not decode"},
        {"error   sfx/theme.ogg: ", "missing"},
        {"warning gfx/Unused.png: ", "not used by the game"},
        {"extra files: 1 (warnings)", ""},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(hasLine(run.out, c.start, c.containing)) << c.start << "\n" << run.out;
    // Of the game's sounds the kit holds touch, which is fine, and pop, which is refused, so all
    // but two are missing. Taking the total from gameSoundNames() keeps this right when sounds are
    // added.
    EXPECT_TRUE(hasLine(run.out,
                        "sounds: " + sounds + " checked, 1 ok, " +
                            std::to_string(gameSoundNames().size() - 2) + " missing, 1 refused",
                        ""))
        << run.out;
    EXPECT_FALSE(hasLine(run.out, "error   gfx/Good.png", "")) << run.out;
    EXPECT_FALSE(hasLine(run.out, "error   sfx/touch.ogg", "")) << run.out;
}

TEST_F(AssetCheckTest, Check_JsonNamesEachProblem) {
    const CheckerRun run =
        runChecker("--json --pictures " + tables() + "\"" + (root_ / "kit").string() + "\"");
    EXPECT_EQ(run.status, 1) << run.out;
    // Compared as plain text, so the order of the keys and the spacing between them are part of
    // what is checked.
    for (const char* expected :
         {"\"ok\": false", "\"kind\": \"missing\", \"item\": \"gfx/Missing.png\"",
          "\"kind\": \"wrong-size\", \"item\": \"gfx/WrongSize.png\"",
          "\"kind\": \"refused\", \"item\": \"gfx/Huge.png\"",
          "\"kind\": \"broken-sheet\", \"item\": \"gfx/Sheet.png\"",
          "\"severity\": \"warning\", \"kind\": \"extra\", \"item\": \"gfx/Unused.png\""}) {
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
    }
    EXPECT_EQ(run.out.find("\"sounds\""), std::string::npos) << "--pictures checks no sound";
}

TEST_F(AssetCheckTest, Check_LayeredFoldersTakeEachFileFromTheFirstThatHasIt) {
    // A producer's folder with only the pictures they fix, over the kit.
    const fs::path fixes = root_ / "fixes";
    // Good.png is left out on purpose: it has to be found in the kit behind this folder.
    for (const char* picture : {"Missing.png", "WrongSize.png", "Truncated.png", "Huge.png"})
        pf::write(fixes / "gfx" / picture, pf::png(40, 30));
    pf::write(fixes / "gfx/BadHeader.jpg", pf::png(40, 30));  // the reader goes by content
    // Three whole frames of 20 x 30, where the kit's sheet has three and a half.
    pf::write(fixes / "gfx/Sheet.png", pf::png(60, 30));
    fs::remove(root_ / "kit/gfx/Unused.png");
    // Adds a second entry for a picture already listed as 70 x 30. The test expects the later one
    // to count, since the new sheet is 60 wide.
    std::ofstream(root_ / "pictures.tsv", std::ios::app) << "gfx/Sheet.png\t60\t30\n";
    const CheckerRun run = runChecker("--pictures " + tables() + "\"" + fixes.string() + "\" \"" +
                                      (root_ / "kit").string() + "\"");
    EXPECT_EQ(run.status, 0) << run.out;
}

TEST(AssetCheckKits, Check_TheGamesOwnKitsPass) {
    // The placeholders, with the art kit over them when the build made one: every picture.
    std::string folders;
    // The art kit is named before the placeholders so that its pictures are taken first.
    if (fs::is_directory(fs::path(QUILLOWEN_KIT_FOLDER) / "gfx")) folders += "\"" QUILLOWEN_KIT_FOLDER "\" ";
    folders += "\"" QUILLOWEN_PLACEHOLDER_DIR "\"";
    const CheckerRun pictures = runChecker("--pictures " + folders);
    EXPECT_EQ(pictures.status, 0) << pictures.out;
    // Comes after the picture check, so a build without sounds still has its pictures tested
    // before the skip.
    if (!fs::is_directory(fs::path(QUILLOWEN_KIT_FOLDER) / "sfx"))
        GTEST_SKIP() << "this build made no sound kit";
    const CheckerRun sounds = runChecker("--sounds \"" QUILLOWEN_KIT_FOLDER "\"");
    EXPECT_EQ(sounds.status, 0) << sounds.out;
}

TEST(AssetCheckKits, Check_BadCommandLineIsStatus2) {
    // In turn: no folder, an unknown option, a folder that does not exist, and two options that
    // exclude each other. Status 2 sets these apart from the 1 given for faulty assets.
    for (const char* arguments : {"", "--no-such-option .", "/no/such/folder", "--pictures --sounds ."}) {
        EXPECT_EQ(runChecker(arguments).status, 2) << arguments;
    }
}
