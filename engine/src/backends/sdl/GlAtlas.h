#pragma once
// Pictures packed onto shared GL textures (pages), so that quads of different pictures draw in one
// call. Each picture is surrounded by copies of its own edge pixels, so linear filtering at its
// border reads what a texture of its own would read with clamp-to-edge: nothing of a neighbour.
// A picture too large for a page keeps a texture of its own.
//
// A screen's pictures are packed together as a set (`layOut`, `compose`, on any thread): each page
// is made only as large as what it holds and handed to GL whole, in one call (`adoptPage`). A
// picture asked for alone goes onto a page that grows page by page as needed.
//
// Every call that touches GL needs the context of the renderer that owns the atlas, on its thread.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <memory>
#include <vector>

#include "engine/Picture.h"

namespace eng {

// Where a picture lies on the GPU: its GL texture and its rectangle there, in texture coordinates.
// A point (u, v) of the picture (0..1 each, v down the picture) is at (u0 + u * uSpan, v0 + v * vSpan).
struct GlPicture {
    unsigned texture = 0;
    float u0 = 0.f, v0 = 0.f, uSpan = 1.f, vSpan = 1.f;
};

class GlAtlas {
    struct Shelf {
        int y = 0, height = 0, usedWidth = 0;
    };

public:
    // Pictures are packed on shelves: rows across the page, each as tall as its tallest picture.
    struct Page {
        unsigned id = 0;
        int width = 0, height = 0;
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
        int pictures = 0;
    };
    // Pixels of copied edge around each packed picture.
    static constexpr int kPadding = 2;
    // The side of a page in pixels (smaller when the GL limit is smaller).
    static constexpr int kPageSide = 1024;
    // The side of the first page made for pictures asked for alone.
    static constexpr int kFirstLonePageSide = 256;

    // One picture of a set: its size in, then the page of the set it lies on (-1: it does not pack
    // and keeps a texture of its own) and where its first pixel is.
    struct SetItem {
        int width = 0, height = 0;
        int page = -1;
        int x = 0, y = 0;
    };
    // A page of a set, its pixels composed before it goes to GL. Both sides are powers of two, so
    // that a software GL meets the same kind of texture as ever, and places on it are exact.
    struct SetPage {
        int width = 0, height = 0;
        // Null until `allocate`. Zeroed by calloc, which costs nothing for a page large enough to be
        // mapped fresh: only the rows a picture is copied onto are ever touched. Counted as pixel
        // memory, as decoding is.
        std::unique_ptr<std::uint8_t[], void (*)(void*)> pixels{nullptr, &freePixelMemory};
        std::size_t bytes() const {
            return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        }
        // False when there is no memory for it.
        bool allocate();
    };

    GlAtlas() = default;
    GlAtlas(const GlAtlas&) = delete;
    GlAtlas& operator=(const GlAtlas&) = delete;
    ~GlAtlas();

    // Off: every picture gets a texture of its own.
    void setPacking(bool on) { packing_ = on; }
    // Reads the GL limits; called once the context exists.
    void init();
    // Whether a picture of this size goes onto a page (else onto a texture of its own).
    bool packs(int width, int height) const { return packs(width, height, side_, packing_); }
    static bool packs(int width, int height, int side, bool packing);
    int side() const { return side_; }
    bool packing() const { return packing_; }
    // Places the pictures of a set that pack on new pages of at most `side` square, tallest first;
    // returns the pages, sized to what they hold, their pixels not yet composed. Needs no GL.
    static std::vector<SetPage> layOut(std::vector<SetItem>& items, int side, bool packing);
    // Copies a picture, its edges copied outwards, onto its place on its page (allocated on first use;
    // false, nothing copied, when there is no memory for it). Pictures at different places of one
    // page may be copied from different threads once the page is allocated.
    static bool compose(SetPage& page, const SetItem& item, const std::uint8_t* rgba);
    // Hands a composed page to GL (its pixels are then freed); null when it is empty.
    Page* adoptPage(SetPage& page);
    // Where a picture of a set lies on its adopted page; the page counts it.
    GlPicture placeOn(Page& page, const SetItem& item);
    // Uploads `rgba` (rows from the top): onto a page, returned through `page`, or onto a texture of
    // its own (`page` null, the caller deletes the texture).
    GlPicture upload(const std::uint8_t* rgba, int width, int height, Page** page);
    // The picture placed on `page` is gone; an empty page gives its texture back.
    void release(Page* page);
    // The GL context is gone: the pages forget their textures without touching GL.
    void forget();
    // Deletes every page's texture (the renderer is going away, its context still current).
    void destroy();

    int pageCount() const { return static_cast<int>(pages_.size()); }

private:
    static bool place(Page& page, int width, int height, int& x, int& y);
    Page& newPage(int width, int height);
    Page& newLonePage(int width, int height);

    int side_ = kPageSide;
    bool packing_ = true;
    std::list<Page> pages_;
};

// A GL texture of its own for `rgba` (rows from the top), linear filtering, clamped at its edges.
unsigned makeGlTexture(const std::uint8_t* rgba, int width, int height);
// Deletes a texture of its own (made by `makeGlTexture`).
void deleteGlTexture(unsigned id);
// Bytes of pixels held in GL textures now, pages and textures of their own: what the GL driver
// holds for the game.
std::size_t glTextureBytes();
// Textures deleted so far (a software GL frees their pixels only once it no longer draws with them).
std::size_t glTexturesDeleted();
// The GL context is gone with every texture in it: none is counted any more.
void forgetGlTextureBytes();

}  // namespace eng
