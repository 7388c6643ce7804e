// The art kit against the manifest: every source draws a picture of the manifest at its size (the
// game's hit boxes), every picture of a complete folder has a source, sheets cut into whole frames,
// and the render rule stops the build, naming the source, when a source is damaged or missing.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ArtTables.h"
#include "engine/Texture.h"

namespace fs = std::filesystem;

namespace {

// The first three tests compare the manifest, which gives each picture's expected size, with what
// is on disk: the SVG sources, the rendered kit, the list of complete folders and the table of
// sheets. Sources and pictures are matched by path, with only the extension differing. The fixture
// below them builds a tiny art folder and manifest of its own, runs the art tool on it through a
// shell, and judges the exit status, the printed text and the picture file. The first test needs
// the kit to be rendered beforehand.
eng::PictureSizes manifest() {
    eng::PictureSizes sizes;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has one
    // to return.
    EXPECT_TRUE(sizes.loadManifest(QUILLOWEN_MANIFEST));
    return sizes;
}

// The manifest picture a source draws: its path with .png or .jpg, whichever the manifest has.
std::string pictureOf(const eng::PictureSizes& sizes, const std::string& source) {
    for (const char* extension : {".png", ".jpg"}) {
        const std::string picture = fs::path(source).replace_extension(extension).generic_string();
        // The first hit wins: gfx/Back.svg is tried as gfx/Back.png, then as gfx/Back.jpg. A
        // source with neither gives an empty string, which the caller must check.
        if (sizes.manifestSize(picture)) return picture;
    }
    return {};
}

// Paths are relative to the art root and use forward slashes, such as gfx/Good.svg, so that they
// can be looked up as manifest keys.
std::vector<std::string> sources() {
    std::vector<std::string> out;
    const fs::path root = QUILLOWEN_ART_ROOT;
    for (const auto& entry : fs::recursive_directory_iterator(root / "gfx")) {
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            out.push_back(fs::relative(entry.path(), root).generic_string());
    }
    return out;
}

bool isJpeg(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 3> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    // A file that cannot be opened or is shorter than three bytes leaves the stream failed, so it
    // counts as no JPEG.
    return in && head == std::array<unsigned char, 3>{0xff, 0xd8, 0xff};
}

}  // namespace

TEST(ArtKitTest, EverySourceIsAManifestPictureRenderedAtItsSize) {
    const auto sizes = manifest();
    const auto all = sources();
    for (const std::string& source : all) {
        SCOPED_TRACE(source);
        const std::string picture = pictureOf(sizes, source);
        // Stops the test here, as the size lookup below dereferences a result that exists only for
        // a picture found in the manifest.
        ASSERT_FALSE(picture.empty()) << "art/" << source << " draws no picture of the manifest";
        const fs::path rendered = fs::path(QUILLOWEN_KIT_DIR) / picture;
        int w = 0, h = 0, channels = 0;
        ASSERT_TRUE(stbi_info(rendered.string().c_str(), &w, &h, &channels))
            << rendered << " does not decode";
        const eng::Size want = *sizes.manifestSize(picture);
        EXPECT_EQ(eng::Size(static_cast<float>(w), static_cast<float>(h)), want) << picture;
        // Checked both ways: a .jpg must start with the JPEG bytes, and a .png must not.
        EXPECT_EQ(fs::path(picture).extension() == ".jpg", isJpeg(rendered))
            << picture << " has the wrong format";
    }
    std::cout << all.size() << " of " << sizes.manifestCount() << " pictures have a source\n";
}

TEST(ArtKitTest, EveryPictureOfACompleteFolderHasASource) {
    const auto complete = art::readCompleteFolders(QUILLOWEN_COMPLETE_FOLDERS);
    ASSERT_TRUE(complete) << "cannot read " << QUILLOWEN_COMPLETE_FOLDERS;
    const auto sizes = manifest();
    int covered = 0;
    for (const auto& [picture, size] : sizes.manifest()) {
        if (!complete->covers(picture)) continue;
        ++covered;
        EXPECT_TRUE(fs::is_regular_file(fs::path(QUILLOWEN_ART_ROOT) / art::sourceFor(picture)))
            << picture << " has no source art/" << art::sourceFor(picture);
    }
    // Every line of the list must still name pictures: a misspelt folder would check nothing.
    for (const auto& pattern : complete->include) {
        // A list of this one pattern, so that a match is credited to it and not to a neighbour.
        art::CompleteFolders one{{pattern}, {}};
        bool any = false;
        for (const auto& [picture, size] : sizes.manifest()) any = any || one.covers(picture);
        EXPECT_TRUE(any) << "'" << pattern << "' in complete-folders.txt matches no picture";
    }
    // With no patterns at all both loops would pass without checking anything; this makes that
    // case fail.
    EXPECT_GT(covered, 0);
}

TEST(ArtKitTest, EverySheetIsAWholeNumberOfFrames) {
    const auto sheets = art::readSheets(QUILLOWEN_SHEETS);
    ASSERT_FALSE(sheets.empty());
    const auto sizes = manifest();
    std::vector<std::string> unused;
    for (const auto& sheet : sheets) unused.push_back(sheet.path);
    for (const auto& [picture, size] : sizes.manifest()) {
        const auto sheet = art::sheetFor(sheets, picture);
        if (!sheet) continue;
        // Several pictures may match one sheet line; erasing a path already gone does nothing.
        std::erase(unused, sheet->path);
        const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
        // The remainder alone would let an empty picture through, since 0 % 64 is 0, hence the
        // lower bounds.
        EXPECT_TRUE(w >= sheet->width && h >= sheet->height && w % sheet->width == 0 &&
                    h % sheet->height == 0)
            << picture << " is " << w << " x " << h << ", not whole frames of " << sheet->width << " x "
            << sheet->height;
    }
    for (const auto& path : unused) ADD_FAILURE() << "sheets.tsv line " << path << " matches no picture";
}

// The render rule of the build, run on small fixtures.
class RenderRuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("quillowen-art-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "art" / "gfx");
        // Gone gets a line here but no source, Unlisted a source but no line. Each temporary
        // stream closes at the end of its statement, so the files are complete before the tool
        // reads them.
        std::ofstream(dir_ / "pictures.tsv") << "gfx/Good.png\t20\t10\ngfx/Back.jpg\t20\t10\n"
                                             << "gfx/Broken.png\t20\t10\ngfx/Gone.png\t20\t10\n"
                                             << "gfx/Wide.png\t20\t10\n";
        write("Good", 20, 10);
        write("Back", 20, 10);
        write("Wide", 40, 10);
        write("Unlisted", 20, 10);
        // Cut off inside the opening tag, so it cannot be parsed as XML.
        std::ofstream(dir_ / "art" / "gfx" / "Broken.svg")
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The rectangle covers the whole view box, so any pixel of the rendered picture can be tested
    // for the fill colour.
    void write(const std::string& name, int w, int h) {
        std::ofstream(dir_ / "art" / "gfx" / (name + ".svg"))
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h
            << "\" viewBox=\"0 0 " << w << " " << h << "\"><rect width=\"" << w << "\" height=\"" << h
            << "\" fill=\"#ffd866\"/></svg>";
    }

    // The status is what pclose returns, a wait status and not the plain exit code, so compare it
    // only with zero.
    struct Result {
        int status;
        std::string output;
    };
    // The paths are the test's own temporary folder, quoted for the shell.
    Result render(const std::string& name, const std::string& picture) {
        const fs::path out = dir_ / "kit" / picture;
        const std::string command = std::string("'") + QUILLOWEN_ART_TOOL + "' render '" +
                                    QUILLOWEN_RSVG_CONVERT + "' '" + (dir_ / "pictures.tsv").string() +
                                    "' '" + (dir_ / "art" / "gfx" / (name + ".svg")).string() + "' '" +
                                    picture + "' '" + out.string() + "' 2>&1";
        // Stays -1 with no output if the shell cannot be started, which fails the good and the bad
        // cases alike.
        Result result{-1, {}};
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return result;
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
        // Called only after the output is read to its end, so the tool is never cut off while
        // still writing.
        result.status = pclose(pipe);
        return result;
    }
    fs::path dir_;
};

TEST_F(RenderRuleTest, BadSourcesFailNamingTheSourceAndLeaveNoPicture) {
    struct Case {
        const char* source;
        const char* picture;
        const char* says;
    };
    const Case cases[] = {
        {"Broken", "gfx/Broken.png", "cannot render"},
        {"Gone", "gfx/Gone.png", "missing source"},
        {"Wide", "gfx/Wide.png", "is 40 x 10 but gfx/Wide.png is 20 x 10"},
        {"Unlisted", "gfx/Unlisted.png", "has no line in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const Result result = render(c.source, c.picture);
        EXPECT_NE(result.status, 0);
        // Searching for the tail of the path works whether the tool prints it in full or relative.
        EXPECT_NE(result.output.find(std::string("art/gfx/") + c.source + ".svg"), std::string::npos)
            << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
        // A picture left behind by a failed run could pass for a finished one in the next build.
        EXPECT_FALSE(fs::exists(dir_ / "kit" / c.picture));
    }
}

TEST_F(RenderRuleTest, GoodSourcesRenderAsPngOrJpegAtTheirSize) {
    for (const auto& [source, picture] :
         {std::pair{"Good", "gfx/Good.png"}, std::pair{"Back", "gfx/Back.jpg"}}) {
        SCOPED_TRACE(source);
        const Result result = render(source, picture);
        ASSERT_EQ(result.status, 0) << result.output;
        const fs::path out = dir_ / "kit" / picture;
        int w = 0, h = 0, channels = 0;
        // Asking for 4 channels gives four bytes a pixel for PNG and JPEG alike, so px[0] to px[2]
        // are the red, green and blue of the top left pixel.
        unsigned char* px = stbi_load(out.string().c_str(), &w, &h, &channels, 4);
        ASSERT_NE(px, nullptr);
        EXPECT_EQ(w, 20);
        EXPECT_EQ(h, 10);
        // The fixture's butter colour, within JPEG's rounding.
        EXPECT_NEAR(px[0], 0xff, 4);
        EXPECT_NEAR(px[1], 0xd8, 4);
        // Blue gets a wider margin, as JPEG's colour conversion magnifies rounding most there:
        // 0x66 is 102, so 96 to 108 pass.
        EXPECT_NEAR(px[2], 0x66, 6);
        stbi_image_free(px);
        EXPECT_EQ(fs::path(picture).extension() == ".jpg", isJpeg(out));
    }
}
