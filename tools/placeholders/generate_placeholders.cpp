// Writes a placeholder PNG for every picture of the size manifest, so that the desktop game can be
// played without the real art: each picture gets the manifest's size, a shape and colour chosen from
// the words of its name, a transparent surround and its name written on it. A sprite sheet listed in
// the sheets file (frame width and height) gets one shape per frame, numbered row by row from 1, so
// that an animation can be followed frame by frame.
//
// Usage: quillowen-placeholders MANIFEST SHEETS OUTDIR [FONT.ttf]

#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBTT_STATIC
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#include <stb_truetype.h>
#include "ArtTables.h"
#include "PlaceholderLook.h"
#include "engine/Texture.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using placeholder::Look;
using placeholder::lookFor;
using placeholder::Shape;

// Bounds the memory for one picture: 4096 x 4096 pixels at 4 bytes each is 64 MiB.
constexpr int kMaxSide = 4096;

// Straight alpha: the colour channels are not multiplied by a.
struct Rgba {
    std::uint8_t r, g, b, a;
};

// A picture in memory, row by row from the top, 4 bytes per pixel in the order r, g, b, a with no
// padding between rows. writePng() relies on that layout for its stride.
class Canvas {
public:
    // The cast comes first so that the whole product is computed in size_t. Zero bytes mean every
    // pixel starts fully transparent.
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h * 4, 0) {}
    int width() const { return w_; }
    int height() const { return h_; }
    // Straight-alpha "over" blending of one pixel.
    void blend(int x, int y, Rgba c, float coverage) {
        // Clipping here lets callers draw shapes and glyphs that hang over the border without
        // checks of their own.
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0.f) return;
        std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
        // Coverage scales the source alpha. White at coverage 0.5 over an opaque 200 gives sa 0.5,
        // oa 1 and (127.5 + 100) / 1, rounded to 228.
        const float sa = c.a / 255.f * std::min(coverage, 1.f);
        const float da = p[3] / 255.f;
        const float oa = sa + da * (1.f - sa);
        // Both source and destination are transparent here, and mix() would divide by zero.
        if (oa <= 0.f) return;
        // On a transparent pixel da is 0, so the old colour drops out and the source colour is
        // stored undimmed; only the alpha then records the coverage.
        auto mix = [&](int i, std::uint8_t s) {
            p[i] = static_cast<std::uint8_t>(std::lround((s * sa + p[i] * da * (1.f - sa)) / oa));
        };
        mix(0, c.r);
        mix(1, c.g);
        mix(2, c.b);
        p[3] = static_cast<std::uint8_t>(std::lround(oa * 255.f));
    }
    // Transparent pixels take the given colour so that filtering at the edges shows no dark fringe.
    void tintTransparent(Rgba c) {
        // Alpha stays 0, so the picture looks the same; only the colour that a filter would blend
        // in changes.
        for (std::size_t i = 0; i < px_.size(); i += 4) {
            if (px_[i + 3] == 0) {
                px_[i] = c.r;
                px_[i + 1] = c.g;
                px_[i + 2] = c.b;
            }
        }
    }
    bool writePng(const fs::path& file) const {
        return stbi_write_png(file.string().c_str(), w_, h_, 4, px_.data(), w_ * 4) != 0;
    }

private:
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

// In canvas pixels, with x and y at the top left corner.
struct Box {
    int x, y, w, h;
};

// Signed distance-like inside test per shape, in the box's unit square (u, v in 0..1, v down).
bool inside(Shape shape, float u, float v, float aspect) {
    // The aspect is width over height. Shapes that must keep round corners or a true circle need
    // it, because the unit square stretches with the box.
    switch (shape) {
        case Shape::Full:
            return true;
        case Shape::Ellipse: {
            const float dx = (u - 0.5f) / 0.48f, dy = (v - 0.5f) / 0.48f;
            return dx * dx + dy * dy <= 1.f;
        }
        case Shape::Disc: {
            // A circle in the box's shorter side, centred.
            const float du = (u - 0.5f) * std::max(aspect, 1.f),
                        dv = (v - 0.5f) * std::max(1.f / aspect, 1.f);
            // In a 200 x 100 box the aspect is 2, so the limits are 0.24 across and 0.48 down: 48
            // pixels both ways.
            return du * du + dv * dv <= 0.48f * 0.48f;
        }
        case Shape::RoundRect: {
            // Scaling ry by the aspect makes the corner radius equal in pixels: a 200 x 100 box
            // gets 0.12 * 200 = 24 across and 0.24 * 100 = 24 down.
            const float rx = 0.12f, ry = 0.12f * aspect;
            // The nearest point of the inner rectangle; the pixel is inside when it lies within
            // one radius of it. In boxes wider than about 4 to 1, ry passes 0.5 and the limits
            // would cross, which std::clamp does not allow, so both are held at 0.5.
            const float cx = std::clamp(u, rx, 1.f - rx),
                        cy = std::clamp(v, std::min(ry, 0.5f), std::max(1.f - ry, 0.5f));
            const float dx = (u - cx) / rx, dy = (v - cy) / std::max(ry, 0.001f);
            return u >= 0.01f && u <= 0.99f && v >= 0.01f && v <= 0.99f && dx * dx + dy * dy <= 1.f;
        }
        case Shape::Bottle: {
            if (v < 0.3f) return std::abs(u - 0.5f) <= 0.15f;  // neck
            return std::abs(u - 0.5f) <= 0.42f && v <= 0.98f;
        }
        case Shape::Blade: {
            // A handle in the lower third, a blade above it.
            if (v > 0.65f) return std::abs(u - 0.5f) <= 0.16f && v <= 0.98f;
            // The half width shrinks towards the top, from 0.32 where the blade meets the handle
            // to about 0.16 at the tip.
            return std::abs(u - 0.5f) <= 0.32f - 0.25f * (0.65f - v) && v >= 0.02f;
        }
    }
    return false;
}

// Fills the shape pixel by pixel and draws its outline in the darker colour. Coordinates in the
// loops are relative to the box, so one sheet frame is drawn like a whole picture.
void drawShape(Canvas& canvas, Box box, Shape shape, Rgba fill) {
    const placeholder::Colour line = placeholder::edgeColour(Look{"", shape, fill.r, fill.g, fill.b});
    const Rgba edge{line.r, line.g, line.b, 255};
    const float aspect = static_cast<float>(box.w) / static_cast<float>(std::max(box.h, 1));
    // One fortieth of the shorter side, at least a pixel: a 200 x 100 box gets 100 / 40 = 2.
    const int border = std::max(1, std::min(box.w, box.h) / 40);
    // Samples the pixel's centre. Points outside the box count as outside the shape, so a shape
    // cut off by its box still gets an outline there.
    auto in = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= box.w || y >= box.h) return false;
        return inside(shape, (x + 0.5f) / box.w, (y + 0.5f) / box.h, aspect);
    };
    for (int y = 0; y < box.h; ++y) {
        for (int x = 0; x < box.w; ++x) {
            if (!in(x, y)) continue;
            // A pixel belongs to the outline when a step of the border width in one of four
            // directions leaves the shape.
            const bool nearEdge = shape != Shape::Full && (!in(x - border, y) || !in(x + border, y) ||
                                                           !in(x, y - border) || !in(x, y + border));
            canvas.blend(box.x + x, box.y + y, nearEdge ? edge : fill, 1.f);
        }
    }
    if (shape == Shape::Full) {
        // A frame line so that the picture's extent can be seen.
        for (int x = 0; x < box.w; ++x) {
            for (int t = 0; t < border; ++t) {
                canvas.blend(box.x + x, box.y + t, edge, 1.f);
                canvas.blend(box.x + x, box.y + box.h - 1 - t, edge, 1.f);
            }
        }
        for (int y = 0; y < box.h; ++y) {
            for (int t = 0; t < border; ++t) {
                canvas.blend(box.x + t, box.y + y, edge, 1.f);
                canvas.blend(box.x + box.w - 1 - t, box.y + y, edge, 1.f);
            }
        }
    }
}

// Holds one TrueType font and writes labels with it. Without a successful load() drawCentred()
// does nothing, so callers need not ask first.
class Font {
public:
    bool load(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        if (!in) return false;
        // The font info keeps pointing into these bytes, so they must stay in place for as long as
        // the font is used.
        data_.assign(std::istreambuf_iterator<char>(in), {});
        const auto* bytes = reinterpret_cast<const unsigned char*>(data_.data());
        // The empty check comes first so that no header is read from an empty file.
        ok_ = !data_.empty() && stbtt_InitFont(&info_, bytes, stbtt_GetFontOffsetForIndex(bytes, 0)) != 0;
        return ok_;
    }
    bool ok() const { return ok_; }

    // Adds up the advances in font units and scales once at the end; kerning is not counted, and
    // drawCentred() moves its pen the same way. The font must be loaded. Each byte is taken as one
    // code point.
    float textWidth(const std::string& text, float pixelHeight) {
        const float scale = stbtt_ScaleForPixelHeight(&info_, pixelHeight);
        int total = 0;
        for (unsigned char ch : text) {
            int advance = 0, lsb = 0;
            stbtt_GetCodepointHMetrics(&info_, ch, &advance, &lsb);
            total += advance;
        }
        return total * scale;
    }

    // Writes `text` centred in `box`, as large as fits (up to `maxHeight` pixels), white with a dark
    // shadow so it reads on any fill.
    void drawCentred(Canvas& canvas, Box box, const std::string& text, float maxHeight) {
        if (!ok_ || text.empty()) return;
        float height = std::min(maxHeight, box.h * 0.8f);
        const float fit = box.w * 0.92f;
        const float width = textWidth(text, height);
        // Width grows in proportion to height, so one correction is enough: 184 pixels wide at
        // height 28 with room for 92 gives height 14.
        if (width > fit) height *= fit / width;
        // Below 6 pixels the text is left out altogether.
        if (height < 6.f) return;
        const float scale = stbtt_ScaleForPixelHeight(&info_, height);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
        const float textW = textWidth(text, height);
        // The descent is negative and y runs down, so this puts the middle of the
        // ascent-to-descent span on the box's middle. With ascent 800, descent -200 and scale 0.02
        // the baseline lies 6 pixels below it, and the text reaches 10 pixels up and 10 down.
        const float baseline = box.y + box.h * 0.5f + (ascent + descent) * 0.5f * scale;
        // The shadow goes first so that the white letters cover it.
        for (int pass = 0; pass < 2; ++pass) {
            const Rgba colour = pass == 0 ? Rgba{20, 20, 30, 220} : Rgba{255, 255, 255, 255};
            // Shifted right and down by a fourteenth of the text height: 2 pixels at height 28.
            const int shadow = pass == 0 ? std::max(1, static_cast<int>(height / 14.f)) : 0;
            float penX = box.x + (box.w - textW) * 0.5f;
            for (unsigned char ch : text) {
                int w = 0, h = 0, xoff = 0, yoff = 0;
                unsigned char* bitmap = stbtt_GetCodepointBitmap(&info_, 0, scale, ch, &w, &h, &xoff, &yoff);
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        const float cover = bitmap[y * w + x] / 255.f;
                        // The offsets lead from the pen position on the baseline to the bitmap's
                        // top left corner. The pen itself stays fractional, so rounding does not
                        // add up along the word.
                        canvas.blend(static_cast<int>(penX) + xoff + x + shadow,
                                     static_cast<int>(baseline) + yoff + y + shadow, colour, cover);
                    }
                }
                // The library allocates a bitmap per glyph, so each one is released before the
                // next.
                stbtt_FreeBitmap(bitmap, nullptr);
                int advance = 0, lsb = 0;
                stbtt_GetCodepointHMetrics(&info_, ch, &advance, &lsb);
                penX += advance * scale;
            }
        }
    }

private:
    std::vector<char> data_;
    stbtt_fontinfo info_{};
    bool ok_ = false;
};

// One picture to write; the path is relative to the output folder and also decides the look and
// the label.
struct Entry {
    std::string path;
    int width = 0, height = 0;
    int frameWidth = 0, frameHeight = 0;  // 0: not a sprite sheet
};

// Entries without a sheet keep frame size 0 and are later drawn as one picture.
void applySheets(std::vector<Entry>& entries, const std::vector<art::SheetFrames>& sheets) {
    for (Entry& e : entries) {
        if (const auto s = art::sheetFor(sheets, e.path)) {
            e.frameWidth = s->width;
            e.frameHeight = s->height;
        }
    }
}

// The manifest as the engine reads it; a path leaving the output folder is never written.
bool readManifest(const fs::path& file, std::vector<Entry>& out) {
    eng::PictureSizes sizes;
    if (!sizes.loadManifest(file)) return false;
    // An unusable entry is reported and skipped without failing the read; false means only that
    // the manifest could not be loaded.
    for (const auto& [path, size] : sizes.manifest()) {
        Entry e;
        e.path = path;
        e.width = static_cast<int>(std::lround(size.width));
        e.height = static_cast<int>(std::lround(size.height));
        const fs::path rel(e.path);
        bool escapes = rel.is_absolute();
        // Compares whole path components, so "a..b.png" passes while "art/../x.png" is refused.
        for (const auto& part : rel) escapes = escapes || part == "..";
        if (escapes || e.width > kMaxSide || e.height > kMaxSide) {
            std::cerr << file.string() << ": unusable entry '" << e.path << "', skipped\n";
            continue;
        }
        out.push_back(e);
    }
    return true;
}

void drawPicture(Canvas& canvas, const Entry& e, Font& font) {
    const Look look = lookFor(e.path);
    const Rgba fill{look.r, look.g, look.b, 255};
    // The file name without its folders and extension.
    std::string label = fs::path(e.path).stem().string();
    // A frame larger than the picture does not fit even once, so such an entry is drawn as a
    // single picture.
    if (e.frameWidth > 0 && e.frameWidth <= e.width && e.frameHeight <= e.height) {
        // Whole frames only: a 500 x 200 picture with 120 x 100 frames has 4 columns and 2 rows,
        // and the 20 pixels left at the right stay transparent. Index 5 is then drawn at 120, 100
        // and labelled 6.
        const int columns = e.width / e.frameWidth, rows = e.height / e.frameHeight;
        for (int i = 0; i < columns * rows; ++i) {
            const Box box{(i % columns) * e.frameWidth, (i / columns) * e.frameHeight, e.frameWidth,
                          e.frameHeight};
            // A full rectangle would leave no gap between neighbouring frames, so frames take
            // rounded corners instead.
            drawShape(canvas, box, look.shape == Shape::Full ? Shape::RoundRect : look.shape, fill);
            // The number and the name get separate bands: in a frame 100 high, 12 to 62 for the
            // number and 62 to 87 for the name.
            font.drawCentred(canvas, Box{box.x, box.y + box.h / 8, box.w, box.h / 2}, std::to_string(i + 1),
                             64.f);
            font.drawCentred(canvas, Box{box.x, box.y + box.h * 5 / 8, box.w, box.h / 4}, label, 18.f);
        }
    } else {
        drawShape(canvas, Box{0, 0, e.width, e.height}, look.shape, fill);
        font.drawCentred(canvas, Box{0, 0, e.width, e.height}, label, 28.f);
    }
    canvas.tintTransparent(fill);
}

}  // namespace

// Exit codes: 2 for missing arguments, 1 when the manifest cannot be read or a picture could not
// be written, 0 otherwise. Skipped manifest entries do not change the code.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: " << argv[0] << " MANIFEST SHEETS OUTDIR [FONT.ttf]\n";
        return 2;
    }
    const fs::path manifest = argv[1];
    const fs::path outDir = argv[3];
    std::vector<Entry> entries;
    if (!readManifest(manifest, entries)) {
        std::cerr << "cannot read the picture manifest " << manifest.string() << "\n";
        return 1;
    }
    applySheets(entries, art::readSheets(argv[2]));
    Font font;
    // Not fatal: the pictures are still drawn, only without text.
    if (argc > 4 && !font.load(argv[4])) {
        std::cerr << "font " << argv[4] << " not usable: placeholders carry no names\n";
    }
    // Below the library's default of 8, which trades larger files for less compression work.
    stbi_write_png_compression_level = 2;
    int written = 0, failed = 0;
    for (const Entry& e : entries) {
        const fs::path file = outDir / e.path;
        // The error code overload keeps a failure from throwing; a folder that could not be made
        // shows up when the PNG is written, and the loop goes on with the next picture.
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        Canvas canvas(e.width, e.height);
        drawPicture(canvas, e, font);
        if (canvas.writePng(file)) {
            ++written;
        } else {
            std::cerr << "cannot write " << file.string() << "\n";
            ++failed;
        }
    }
    std::cout << "placeholders: " << written << " pictures written to " << outDir.string() << "\n";
    return failed == 0 ? 0 : 1;
}
