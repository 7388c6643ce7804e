/*
 * Checks how a picture path becomes a size and a texture, using files written to a temporary asset
 * folder and sizes from a manifest. A usable file decides the size, then the manifest, then a
 * fixed fallback. The verdict on a file outlives the texture cache and is forgotten when the asset
 * root is set, so the tests change files behind the cache's back to see which verdict is in force.
 * The later tests move the judging to a thread and expect the same results.
 */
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
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read straight away.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Points the shared texture cache at an asset folder that holds only what a test writes. Its three
// manifest entries serve as a wrong size, a size without a file and a size to fall back on.
class PictureTest : public EngineTest {
protected:
    void SetUp() override {
        // The base comes first because cache() goes through the Director; TearDown runs in the
        // opposite order.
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

// Encodes a picture of one flat grey, which is enough where only the size and the integrity of the
// file matter.
std::vector<unsigned char> jpeg(int w, int h) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 3, 200), out;
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<unsigned char>*>(context);
            // The encoder hands over its output in pieces, so each one is appended after what is
            // already there.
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
        // The warning must name both sizes. The photo has no manifest entry and the listed picture
        // has no file, so neither has anything to disagree with.
        EXPECT_NE(m.find("gfx/real.png is 300 x 200, the manifest says 1 x 1"), std::string::npos) << m;
    });
    writeBytes(root / "gfx/real.png", picture_files::png(300, 200));
    writeBytes(root / "gfx/photo.jpg", jpeg(640, 480));
    EXPECT_EQ(Sprite::create("gfx/real.png")->getContentSize(), Size(300, 200));
    EXPECT_EQ(Sprite::create("gfx/photo.jpg")->getContentSize(), Size(640, 480));
    EXPECT_EQ(Sprite::create("gfx/listed.png")->getContentSize(), Size(33, 44));
    EXPECT_TRUE(errors.empty());
    cache().removeAllTextures();
    // The texture is made anew after the purge, but the mismatch is not warned about a second
    // time.
    EXPECT_EQ(Sprite::create("gfx/real.png")->getContentSize(), Size(300, 200));
    EXPECT_EQ(warnings, 1) << "a size unlike the manifest's is a warning, once";
    removeReportSink(sink);
}

TEST_F(PictureTest, DamagedFile_IsRefusedByNameWithWhatWasWrong) {
    struct Case {
        std::vector<unsigned char> bytes;
        const char* problem;
    };
    // The limits are tested apart: 65500 x 16 is only about a million pixels and fails on its
    // side, while 4096 x 4096 keeps to the side limit and fails with 16,777,216 pixels. In the two
    // mismatched PNGs the header size comes first and the size of the data second.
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
        // Every case reuses one file name, so the once-only reports, the cached texture and the
        // earlier verdict must all be cleared, or a later case would see the result of the one
        // before.
        resetReportedOnce();
        cache().removeAllTextures();
        cache().sizes().setAssetRoot(root);  // forgets the verdicts on earlier files
        writeBytes(root / "gfx/broken.png", c.bytes);
        const PictureCheck check = inspectPictureFile(root / "gfx/broken.png");
        EXPECT_FALSE(check.size) << c.problem;
        EXPECT_NE(check.problem.find(c.problem), std::string::npos) << check.problem;
        // The same damage seen through a sprite: the manifest's 12 x 34 stands in for the size,
        // the texture is not from the file, and a single error explains it.
        Sprite* sprite = Sprite::create("gfx/broken.png");
        EXPECT_EQ(sprite->getContentSize(), Size(12, 34)) << c.problem;
        EXPECT_FALSE(sprite->getTexture()->fromFile());
        ASSERT_EQ(errors.size(), 1u) << c.problem;
        EXPECT_NE(errors[0].find("picture gfx/broken.png cannot be used: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("using the manifest size 12 x 34 and its placeholder"), std::string::npos);
    }
    EXPECT_TRUE(inspectPictureFile(root / "nothing.png").problem.find("not a readable file") !=
                std::string::npos);
    // The comma operator writes the file first and then yields its path. 4000 x 4000 is exactly 16
    // million pixels, so the limit itself is still allowed.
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
    // The purge forces a new texture, and it still counts as coming from the file although only a
    // header is left on disk.
    EXPECT_TRUE(Sprite::create("gfx/listed.png")->getTexture()->fromFile());
    cache().removeAllTextures();
    // Setting the same folder again is enough to have its files judged afresh.
    cache().sizes().setAssetRoot(root);
    EXPECT_FALSE(Sprite::create("gfx/listed.png")->getTexture()->fromFile());
}

TEST_F(PictureTest, MissingPicture_IsReportedOnceAndStillUsable) {
    Sprite* a = Sprite::create("gfx/nowhere.png");
    // Makes the second lookup start over, so the single error below is due to the report being
    // remembered, not to a cached texture.
    cache().removeAllTextures();
    Sprite* b = Sprite::create("gfx/nowhere.png");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("gfx/nowhere.png"), std::string::npos);
    // With neither a file nor a manifest entry, the fixed fallback size is used.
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
        // Each kind of broken file leaves the manifest's size in force, as if no file were there.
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
    // The cache has let go of the texture but the sprite still holds it, so the same object can be
    // read afterwards.
    EXPECT_EQ(s->getTexture(), t);
    EXPECT_EQ(t->path(), "gfx/listed.png");
}

// The same picture with its image data split over two chunks, as many writers store it.
std::vector<unsigned char> splitData(const std::vector<unsigned char>& png) {
    // The 8-byte signature is copied as it is; the chunks follow it.
    std::vector<unsigned char> out(png.begin(), png.begin() + 8);
    // A chunk is 12 bytes besides its data: length, type and checksum, 4 each. The input must be a
    // well-formed PNG, since each stated length is used as it stands.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        // The length is stored with the high byte first: 0, 0, 1, 2 means 258.
        const std::uint32_t length = (std::uint32_t(png[at]) << 24) | (std::uint32_t(png[at + 1]) << 16) |
                                     (std::uint32_t(png[at + 2]) << 8) | png[at + 3];
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const auto data = png.begin() + static_cast<std::ptrdiff_t>(at + 8);
        if (type == "IDAT") {
            // An odd length puts the extra byte in the second half: 25 splits into 12 and 13.
            // Cutting anywhere is allowed, because a decoder joins the IDAT data before inflating
            // it.
            const auto half = data + length / 2;
            picture_files::chunk(out, "IDAT", {data, half});
            picture_files::chunk(out, "IDAT", {half, data + length});
        } else {
            picture_files::chunk(out, type.c_str(), {data, data + length});
        }
        at += length + 12;
    }
    return out;
}

// Judging pictures ahead on a thread gives what judging them at lookup gives: sizes, whether the
// file is used, and the same reports and warnings in the same order.
TEST_F(PictureTest, InspectAhead_GivesTheSameVerdictsAndReportsAsLookingUp) {
    struct Case {
        const char* path;
        std::vector<unsigned char> bytes;  // empty: no file
        Size manifest;                     // zero: no manifest entry
    };
    const std::vector<Case> cases = {
        {"gfx/a/good.png", picture_files::png(30, 20), {30, 20}},
        {"gfx/a/split.png", splitData(picture_files::png(12, 34)), {12, 34}},
        {"gfx/a/photo.jpg", jpeg(64, 48), {64, 48}},
        {"gfx/b/other.png", picture_files::png(40, 10), {4, 1}},
        {"gfx/b/damaged.png", picture_files::truncated(picture_files::png(12, 34)), {12, 34}},
        {"gfx/b/fewer.png", picture_files::png(12, 34, 12, 20), {12, 34}},
        {"gfx/b/huge.png", picture_files::pngHeaderOnly(65535, 65535), {}},
        {"gfx/c/missing.png", {}, {8, 9}},
        {"gfx/c/nowhere.png", {}, {}},
    };
    struct Seen {
        std::vector<Size> sizes;
        std::vector<bool> fromFile;
        std::vector<std::string> reports;
        bool operator==(const Seen&) const = default;
    };
    // Sets up the same files and manifest from scratch, looks every picture up twice and returns
    // all that could be observed, so that runs with and without the thread can be compared.
    auto play = [&](bool ahead, bool finishFirst) {
        Seen seen;
        // Warnings are noted as they come, while the errors are added at the end. The comparison
        // thus covers the order within each kind, not between the two.
        const int sink =
            addWarningSink([&](const std::string& m) { seen.reports.push_back("warning " + m); });
        errors.clear();
        resetReportedOnce();
        cache().removeAllTextures();
        cache().sizes().clearManifest();
        for (const Case& c : cases) {
            if (!c.bytes.empty()) writeBytes(root / c.path, c.bytes);
            if (c.manifest.width > 0) cache().sizes().setManifestEntry(c.path, c.manifest);
        }
        // Comes after the files are written, so that verdicts from the previous run are dropped
        // and the new files are judged.
        cache().sizes().setAssetRoot(root);
        cache().sizes().setInspectAhead(ahead);
        // When true, all verdicts are ready before the first lookup. When false, the lookups may
        // overtake the thread and must still give the same answers.
        if (finishFirst) cache().sizes().finishInspectingAhead();
        for (const Case& c : cases) {
            Sprite* sprite = Sprite::create(c.path);
            seen.sizes.push_back(sprite->getContentSize());
            seen.fromFile.push_back(sprite->getTexture()->fromFile());
        }
        // Looked up again after a purge: nothing new is reported.
        cache().removeAllTextures();
        for (const Case& c : cases) Sprite::create(c.path);
        for (const auto& e : errors) seen.reports.push_back("error " + e);
        removeReportSink(sink);
        // Turned off before returning, so the next run can replace the files and the manifest
        // without a thread judging them.
        cache().sizes().setInspectAhead(false);
        return seen;
    };
    const Seen off = play(false, false);
    ASSERT_EQ(off.sizes.size(), cases.size());
    EXPECT_EQ(off.sizes[1], Size(12, 34)) << "image data in several chunks is read whole";
    EXPECT_TRUE(off.fromFile[1]);
    // The warning is for other.png, the refusals are for damaged, fewer and huge, and the missing
    // one is nowhere.png. missing.png stays silent because the manifest gives its size.
    EXPECT_EQ(off.reports.size(), 5u) << "one size warning, three refused files, one missing picture";
    for (const bool finishFirst : {false, true}) {
        const Seen on = play(true, finishFirst);
        EXPECT_EQ(on.sizes, off.sizes) << finishFirst;
        EXPECT_EQ(on.fromFile, off.fromFile) << finishFirst;
        EXPECT_EQ(on.reports, off.reports) << finishFirst;
    }
}

TEST_F(PictureTest, InspectAhead_JudgesAheadAndStopsSafelyWhenItsInputsChange) {
    const fs::path other = root / "other";
    // Each path exists under both roots with different sizes, so the size of a sprite tells which
    // root it was read from. The 1 x 1 entries agree with neither, so printing is turned off
    // below.
    for (int i = 0; i < 40; ++i) {
        const std::string path = "gfx/p" + std::to_string(i) + ".png";
        writeBytes(root / path, picture_files::png(200, 100));
        writeBytes(other / path, picture_files::png(20, 10));
        cache().sizes().setManifestEntry(path, {1, 1});
    }
    setReportToStderr(false);
    // The verdicts were given ahead: files changed afterwards do not change them.
    cache().sizes().setInspectAhead(true);
    cache().sizes().finishInspectingAhead();
    // A bare header would be refused if it were judged now, so acceptance proves that the earlier
    // verdict was used.
    writeBytes(root / "gfx/p0.png", picture_files::pngHeaderOnly(200, 100));
    EXPECT_TRUE(Sprite::create("gfx/p0.png")->getTexture()->fromFile());
    // New roots and a new manifest while the thread works: it stops, and starts over the new ones.
    cache().sizes().setAssetRoot(root);
    cache().sizes().setManifestEntry("gfx/late.png", {5, 5});
    cache().sizes().setAssetRoots({other, root});
    // The picture is in both roots and the first one listed wins: 20 x 10 from `other`, not 200 x
    // 100.
    EXPECT_EQ(Sprite::create("gfx/p7.png")->getContentSize(), Size(20, 10));
    cache().sizes().clearManifest();
    // The size comes from the file, so it survives the loss of its manifest entry.
    EXPECT_EQ(Sprite::create("gfx/p8.png")->getContentSize(), Size(20, 10));
    {
        // Leaving the block must end the thread before the data it reads is destroyed. Nothing
        // waits for it here, so it may be at any point of its 40 pictures.
        PictureSizes sizes;  // destroyed while its thread works
        sizes.setAssetRoot(root);
        for (int i = 0; i < 40; ++i) sizes.setManifestEntry("gfx/p" + std::to_string(i) + ".png", {1, 1});
        sizes.setInspectAhead(true);
    }
    cache().sizes().setInspectAhead(false);
    setReportToStderr(true);
}

TEST_F(PictureTest, InspectAheadOnly_JudgesItsFoldersAloneUntilTheRestIsAskedFor) {
    const std::vector<std::string> paths{"gfx/first/a.png", "gfx/later/b.png", "gfx/later/c.png"};
    for (const auto& path : paths) {
        writeBytes(root / path, picture_files::png(200, 100));
        cache().sizes().setManifestEntry(path, {1, 1});
    }
    setReportToStderr(false);
    // Only paths that start with this prefix are judged now. The files are 200 x 100 at this
    // moment and 20 x 10 later, so a sprite's size reveals when its file was judged.
    cache().sizes().inspectAheadOnly({"gfx/first/"});
    cache().sizes().finishInspectingAhead();
    // A picture judged ahead keeps the verdict on the file as it was; one left for its lookup is
    // judged as the file is now.
    for (const auto& path : paths) writeBytes(root / path, picture_files::png(20, 10));
    EXPECT_EQ(Sprite::create(paths[0])->getContentSize(), Size(200, 100)) << "its folder is judged ahead";
    EXPECT_EQ(Sprite::create(paths[1])->getContentSize(), Size(20, 10)) << "another folder waits";
    // This path has not been looked up yet, so no verdict stands for it. It is made large again
    // for the thread to judge, then small before the lookup.
    writeBytes(root / paths[2], picture_files::png(200, 100));
    cache().sizes().setInspectAhead(true);
    cache().sizes().finishInspectingAhead();
    writeBytes(root / paths[2], picture_files::png(20, 10));
    EXPECT_EQ(Sprite::create(paths[2])->getContentSize(), Size(200, 100)) << "the rest, once asked for";
    cache().sizes().setInspectAhead(false);
    setReportToStderr(true);
}

TEST(PictureManifest, Manifest_ReadsLinesAndReportsBadOnes) {
    const fs::path file = fs::temp_directory_path() / "quillowen-manifest-test.tsv";
    // Fields are separated by tabs: path, width, height. The comment and the blank line are
    // skipped in silence, and the line with "ten" is dropped with the one report, which leaves two
    // entries.
    std::ofstream(file) << "# comment\n\ngfx/a.png\t10\t20\ngfx/bad.png\tten\t20\ngfx/b.jpg\t1136\t640\n";
    int reports = 0;
    const int sink = addReportSink([&](const std::string&) { ++reports; });
    setReportToStderr(false);
    PictureSizes sizes;
    // One bad line does not make the load fail; the good lines after it are still read.
    EXPECT_TRUE(sizes.loadManifest(file));
    removeReportSink(sink);
    setReportToStderr(true);
    EXPECT_EQ(sizes.manifestCount(), 2u);
    EXPECT_EQ(*sizes.manifestSize("gfx/b.jpg"), Size(1136, 640));
    EXPECT_EQ(reports, 1);
    fs::remove(file);
}

}  // namespace
