// A screen's pictures laid out on pages of their own: every picture inside its page with its copied
// edges, none over another, pages only as wide and tall as what they hold, and the copied edges
// those of the picture. No GL is needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "backends/sdl/GlAtlas.h"

namespace {

using eng::GlAtlas;

constexpr int kSide = 1024;
constexpr int kWidest = 2048;
constexpr int kPad = GlAtlas::kPadding;

std::vector<GlAtlas::SetItem> itemsOf(std::initializer_list<std::pair<int, int>> sizes, int copies = 1) {
    std::vector<GlAtlas::SetItem> items;
    for (int c = 0; c < copies; ++c) {
        for (const auto& [w, h] : sizes) items.push_back(GlAtlas::SetItem{w, h});
    }
    return items;
}

}  // namespace

TEST(AtlasLayout, PicturesOfASetShareFewPagesSizedToThem) {
    const struct {
        const char* what;
        std::vector<GlAtlas::SetItem> items;
        bool packing;
        int pages;           // pages made
        int ownTextures;     // pictures that keep a texture of their own
        double fill;         // least share of the pages' pixels the pictures and their edges cover
        int widest = kSide;  // the widest page GL allows
    } cases[] = {
        {"a few buttons", itemsOf({{120, 60}, {64, 64}, {200, 80}, {32, 32}}), true, 1, 0, 0.35},
        {"many small pictures", itemsOf({{30, 20}, {48, 48}, {90, 30}}, 40), true, 1, 0, 0.4},
        {"more than a page holds", itemsOf({{500, 300}}, 8), true, 2, 0, 0.5},
        {"a background and small ones", itemsOf({{1136, 640}, {800, 800}, {40, 40}}), true, 1, 2, 0.2},
        {"packing off", itemsOf({{40, 40}, {10, 10}}), false, 0, 2, 0.0},
        // Where GL holds pages twice as wide: a background starts a page as wide as itself and shares
        // it with the screen's other pictures; one larger than half a page still keeps its own, and
        // small pictures keep pages of the usual side.
        {"a background beside a screen's pictures", itemsOf({{1136, 640}, {300, 200}, {64, 64}, {500, 90}}),
         true, 1, 0, 0.75, kWidest},
        {"a smoke sheet and small ones", itemsOf({{1768, 1768}, {120, 60}, {64, 64}}), true, 1, 1, 0.6,
         kWidest},
        {"two backgrounds and small ones", itemsOf({{1136, 640}, {1136, 640}, {100, 100}, {100, 100}}), true,
         2, 0, 0.9, kWidest},
        {"more than a page holds, wider pages allowed", itemsOf({{500, 300}}, 8), true, 2, 0, 0.5, kWidest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto items = c.items;
        const auto pages = GlAtlas::layOut(items, kSide, c.widest, c.packing);
        EXPECT_EQ(static_cast<int>(pages.size()), c.pages);
        int own = 0;
        std::vector<long> covered(pages.size(), 0);
        std::vector<int> reachX(pages.size(), 0), reachY(pages.size(), 0);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto& a = items[i];
            if (a.page < 0) {
                ++own;
                continue;
            }
            ASSERT_LT(a.page, static_cast<int>(pages.size()));
            const auto& page = pages[static_cast<std::size_t>(a.page)];
            EXPECT_GE(a.x - kPad, 0);
            EXPECT_GE(a.y - kPad, 0);
            EXPECT_LE(a.x + a.width + kPad, page.width);
            EXPECT_LE(a.y + a.height + kPad, page.height);
            const auto p = static_cast<std::size_t>(a.page);
            covered[p] += long(a.width + 2 * kPad) * (a.height + 2 * kPad);
            reachX[p] = std::max(reachX[p], a.x + a.width + kPad);
            reachY[p] = std::max(reachY[p], a.y + a.height + kPad);
            for (std::size_t j = i + 1; j < items.size(); ++j) {
                const auto& b = items[j];
                if (b.page != a.page) continue;
                const bool apart = a.x + a.width + kPad <= b.x - kPad || b.x + b.width + kPad <= a.x - kPad ||
                                   a.y + a.height + kPad <= b.y - kPad || b.y + b.height + kPad <= a.y - kPad;
                EXPECT_TRUE(apart) << "pictures " << i << " and " << j;
            }
        }
        EXPECT_EQ(own, c.ownTextures);
        // No wider or taller than what lies on it: no texture memory spent on nothing.
        for (std::size_t p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(pages[p].width, reachX[p]);
            EXPECT_EQ(pages[p].height, reachY[p]);
            EXPECT_LE(pages[p].width, c.widest);
            EXPECT_LE(pages[p].height, kSide);
            // Wider than the usual side only for a picture as wide.
            if (pages[p].width > kSide) {
                EXPECT_TRUE(std::any_of(
                    items.begin(), items.end(),
                    [&](const auto& item) { return item.page == int(p) && item.width + 2 * kPad > kSide; }))
                    << "page " << p << " is " << pages[p].width << " wide";
            }
        }
        // The last page is the one only partly filled: it too must not be mostly empty.
        if (!pages.empty()) {
            const auto& last = pages.back();
            EXPECT_GE(double(covered.back()) / (double(last.width) * last.height), c.fill)
                << last.width << " x " << last.height;
        }
    }
}

TEST(AtlasLayout, ComposedPictureIsSurroundedByCopiesOfItsEdges) {
    // A 3 x 2 picture whose every pixel differs, placed by the layout.
    std::vector<GlAtlas::SetItem> items{{3, 2}};
    auto pages = GlAtlas::layOut(items, kSide, kWidest, true);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::uint8_t> rgba(3 * 2 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i + 1);
    GlAtlas::compose(pages[0], items[0], rgba.data());
    const auto& page = pages[0];
    auto at = [&](int x, int y) { return &page.pixels[(std::size_t(y) * page.width + x) * 4]; };
    for (int y = -kPad - 1; y < 2 + kPad + 1; ++y) {
        for (int x = -kPad - 1; x < 3 + kPad + 1; ++x) {
            const int px = items[0].x + x, py = items[0].y + y;
            if (px < 0 || py < 0 || px >= page.width || py >= page.height) continue;
            const bool outside = x < -kPad || y < -kPad || x >= 3 + kPad || y >= 2 + kPad;
            const int sx = std::clamp(x, 0, 2), sy = std::clamp(y, 0, 1);
            for (int k = 0; k < 4; ++k) {
                const int expected = outside ? 0 : rgba[(std::size_t(sy) * 3 + sx) * 4 + k];
                EXPECT_EQ(at(px, py)[k], expected) << "at " << x << ", " << y;
            }
        }
    }
}
