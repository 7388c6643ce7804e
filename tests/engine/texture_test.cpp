#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "../support/PictureFiles.h"
#include "EngineTest.h"
#include "engine/Picture.h"
#include "engine/Sprite.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

using namespace eng;
namespace fs = std::filesystem;

namespace {

void writeBytes(const fs::path& p, const std::vector<unsigned char>& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class PictureTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = fs::temp_directory_path() / ("quillowen-pictures-" + std::to_string(::getpid()));
        fs::remove_all(root);
        cache().sizes().setAssetRoot(root);
        cache().sizes().setManifestEntry("gfx/real.png", {1, 1});
        cache().sizes().setManifestEntry("gfx/listed.png", {33, 44});
        cache().sizes().setManifestEntry("gfx/broken.png", {12, 34});
    }
    void TearDown() override {
        fs::remove_all(root);
        EngineTest::TearDown();
    }
    TextureCache& cache() { return *Director::getInstance()->getTextureCache(); }
    fs::path root;
};

std::vector<unsigned char> jpeg(int w, int h) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 3, 200), out;
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<unsigned char>*>(context);
            const std::size_t at = bytes->size();
            bytes->resize(at + static_cast<std::size_t>(size));
            std::memcpy(bytes->data() + at, data, static_cast<std::size_t>(size));
        },
        &out, w, h, 3, pixels.data(), 90);
    return out;
}

TEST_F(PictureTest, Size_RealFilesGiveTheirsAndAbsentOnesTheManifests) {
    int warnings = 0;
    const int sink = addWarningSink([&](const std::string& m) {
        ++warnings;
        EXPECT_NE(m.find("gfx/real.png is 300 x 200, the manifest says 1 x 1"), std::string::npos) << m;
    });
    writeBytes(root / "gfx/real.png", picture_files::png(300, 200));
    writeBytes(root / "gfx/photo.jpg", jpeg(640, 480));
    EXPECT_EQ(Sprite::create("gfx/real.png")->getContentSize(), Size(300, 200));
    EXPECT_EQ(Sprite::create("gfx/photo.jpg")->getContentSize(), Size(640, 480));
    EXPECT_EQ(Sprite::create("gfx/listed.png")->getContentSize(), Size(33, 44));
    EXPECT_TRUE(errors.empty());
    cache().removeAllTextures();
    EXPECT_EQ(Sprite::create("gfx/real.png")->getContentSize(), Size(300, 200));
    EXPECT_EQ(warnings, 1) << "a size unlike the manifest's is a warning, once";
    removeReportSink(sink);
}

TEST_F(PictureTest, DamagedFile_IsRefusedByNameWithWhatWasWrong) {
    struct Case {
        std::vector<unsigned char> bytes;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {picture_files::pngHeaderOnly(65535, 65535), "header claims 65535 x 65535 pixels, above the limit"},
        {picture_files::jpegHeaderOnly(20000, 20000), "header claims 20000 x 20000 pixels, above the limit"},
        {picture_files::jpegHeaderOnly(65500, 16), "header claims 65500 x 16"},
        {picture_files::png(8000, 8000), "header claims 8000 x 8000 pixels, above the limit"},
        {picture_files::png(4096, 4096), "above the limit of 4096 per side and 16 megapixels"},
        {picture_files::truncated(picture_files::png(12, 34)), "truncated or damaged"},
        {picture_files::png(16, 16, 12, 34), "more pixels than its header states"},
        {picture_files::png(12, 34, 12, 20), "fewer pixels than its header states"},
        {picture_files::truncated(jpeg(12, 34)), "truncated"},
    };
    for (const Case& c : cases) {
        errors.clear();
        resetReportedOnce();
        cache().removeAllTextures();
        cache().sizes().setAssetRoot(root);  // forgets the verdicts on earlier files
        writeBytes(root / "gfx/broken.png", c.bytes);
        const PictureCheck check = inspectPictureFile(root / "gfx/broken.png");
        EXPECT_FALSE(check.size) << c.problem;
        EXPECT_NE(check.problem.find(c.problem), std::string::npos) << check.problem;
        Sprite* sprite = Sprite::create("gfx/broken.png");
        EXPECT_EQ(sprite->getContentSize(), Size(12, 34)) << c.problem;
        EXPECT_FALSE(sprite->getTexture()->fromFile());
        ASSERT_EQ(errors.size(), 1u) << c.problem;
        EXPECT_NE(errors[0].find("picture gfx/broken.png cannot be used: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("using the manifest size 12 x 34 and its placeholder"), std::string::npos);
    }
    EXPECT_TRUE(inspectPictureFile(root / "nothing.png").problem.find("not a readable file") !=
                std::string::npos);
    EXPECT_EQ(
        inspectPictureFile((writeBytes(root / "ok.png", picture_files::png(4000, 4000)), root / "ok.png"))
            .size,
        Size(4000, 4000));
}

TEST_F(PictureTest, File_IsReadWholeOnceWhateverTheCachePurges) {
    writeBytes(root / "gfx/listed.png", picture_files::png(33, 44));
    EXPECT_EQ(Sprite::create("gfx/listed.png")->getContentSize(), Size(33, 44));
    // Damaged afterwards: the verdict already given stands until the asset folder is set again.
    writeBytes(root / "gfx/listed.png", picture_files::pngHeaderOnly(33, 44));
    cache().removeAllTextures();
    EXPECT_TRUE(Sprite::create("gfx/listed.png")->getTexture()->fromFile());
    cache().removeAllTextures();
    cache().sizes().setAssetRoot(root);
    EXPECT_FALSE(Sprite::create("gfx/listed.png")->getTexture()->fromFile());
}

TEST_F(PictureTest, MissingPicture_IsReportedOnceAndStillUsable) {
    Sprite* a = Sprite::create("gfx/nowhere.png");
    cache().removeAllTextures();
    Sprite* b = Sprite::create("gfx/nowhere.png");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("gfx/nowhere.png"), std::string::npos);
    EXPECT_EQ(a->getContentSize(), PictureSizes::kFallbackSize);
    EXPECT_EQ(b->getContentSize(), PictureSizes::kFallbackSize);
}

TEST_F(PictureTest, BrokenFile_TruncatedOrGarbageIsReportedAndTreatedAsAbsent) {
    const std::vector<std::vector<unsigned char>> bad = {
        {0x89, 'P', 'N', 'G'},                 // truncated PNG
        {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02},  // JPEG without a frame header
        {'h', 'e', 'l', 'l', 'o'},             // not a picture
        {},                                    // empty
    };
    for (const auto& bytes : bad) {
        errors.clear();
        resetReportedOnce();
        cache().removeAllTextures();
        writeBytes(root / "gfx/broken.png", bytes);
        EXPECT_EQ(Sprite::create("gfx/broken.png")->getContentSize(), Size(12, 34));
        EXPECT_EQ(errors.size(), 1u);
    }
}

TEST_F(PictureTest, Cache_EmptiesWhileLiveSpritesKeepTheirTextures) {
    Sprite* s = Sprite::create("gfx/listed.png");
    Texture* t = s->getTexture();
    EXPECT_EQ(cache().count(), 1u);
    cache().removeAllTextures();
    EXPECT_EQ(cache().count(), 0u);
    EXPECT_EQ(s->getTexture(), t);
    EXPECT_EQ(t->path(), "gfx/listed.png");
}

TEST(PictureManifest, Manifest_ReadsLinesAndReportsBadOnes) {
    const fs::path file = fs::temp_directory_path() / "quillowen-manifest-test.tsv";
    std::ofstream(file) << "# comment\n\ngfx/a.png\t10\t20\ngfx/bad.png\tten\t20\ngfx/b.jpg\t1136\t640\n";
    int reports = 0;
    const int sink = addReportSink([&](const std::string&) { ++reports; });
    setReportToStderr(false);
    PictureSizes sizes;
    EXPECT_TRUE(sizes.loadManifest(file));
    removeReportSink(sink);
    setReportToStderr(true);
    EXPECT_EQ(sizes.manifestCount(), 2u);
    EXPECT_EQ(*sizes.manifestSize("gfx/b.jpg"), Size(1136, 640));
    EXPECT_EQ(reports, 1);
    fs::remove(file);
}

}  // namespace
