#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "EngineTest.h"
#include "engine/Sprite.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

void writeBytes(const fs::path& p, const std::vector<unsigned char>& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> pngHeader(unsigned w, unsigned h) {
    std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (unsigned v : {w, h}) {
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
    }
    for (int i = 0; i < 9; ++i) b.push_back(0);
    return b;
}

std::vector<unsigned char> jpegHeader(unsigned w, unsigned h) {
    return {0xFF,
            0xD8,
            0xFF,
            0xE0,
            0x00,
            0x04,
            'J',
            'F',  // SOI, APP0 (2 bytes)
            0xFF,
            0xC0,
            0x00,
            0x0B,
            0x08,
            static_cast<unsigned char>(h >> 8),
            static_cast<unsigned char>(h),
            static_cast<unsigned char>(w >> 8),
            static_cast<unsigned char>(w),
            0x01,
            0x01,
            0x11,
            0x00};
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

TEST_F(PictureTest, RealFilesGiveTheirHeaderSizesAndAbsentOnesTheManifests) {
    writeBytes(root / "gfx/real.png", pngHeader(300, 200));
    writeBytes(root / "gfx/photo.jpg", jpegHeader(640, 480));
    EXPECT_EQ(Sprite::create("gfx/real.png")->getContentSize(), Size(300, 200));
    EXPECT_EQ(Sprite::create("gfx/photo.jpg")->getContentSize(), Size(640, 480));
    EXPECT_EQ(Sprite::create("gfx/listed.png")->getContentSize(), Size(33, 44));
    EXPECT_TRUE(errors.empty());
}

TEST_F(PictureTest, APictureInNeitherIsReportedOnceAndStillUsable) {
    Sprite* a = Sprite::create("gfx/nowhere.png");
    cache().removeAllTextures();
    Sprite* b = Sprite::create("gfx/nowhere.png");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("gfx/nowhere.png"), std::string::npos);
    EXPECT_EQ(a->getContentSize(), PictureSizes::kFallbackSize);
    EXPECT_EQ(b->getContentSize(), PictureSizes::kFallbackSize);
}

TEST_F(PictureTest, TruncatedOrGarbageFilesAreReportedAndTreatedAsAbsent) {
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

TEST_F(PictureTest, TheCacheEmptiesWhileLiveSpritesKeepTheirTextures) {
    Sprite* s = Sprite::create("gfx/listed.png");
    Texture* t = s->getTexture();
    EXPECT_EQ(cache().count(), 1u);
    cache().removeAllTextures();
    EXPECT_EQ(cache().count(), 0u);
    EXPECT_EQ(s->getTexture(), t);
    EXPECT_EQ(t->path(), "gfx/listed.png");
}

TEST(PictureManifest, ReadsLinesAndReportsBadOnes) {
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
