#pragma once
// Pictures packed onto shared GL textures (pages), so that quads of different pictures draw in one
// call. Each picture is surrounded by copies of its own edge pixels, so linear filtering at its
// border reads what a texture of its own would read with clamp-to-edge: nothing of a neighbour.
// A picture too large for a page keeps a texture of its own.
//
// A screen's pictures are packed together as a set (`layOut`, `compose`, on any thread): each page
// is made only as wide and tall as what it holds, and handed to GL whole (`adoptPage`) or a band of
// rows at a time over several frames (`startPage`, `uploadRows`). A picture asked for alone goes
// onto a page that grows page by page as needed.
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
    // The widest page (every GL the game runs on holds 2048): a picture wider than a page but no
    // taller (a background) starts a page as wide as itself, which the screen's other pictures share.
    // Pages are not made that wide for small pictures: wider shelves waste more of their height.
    static constexpr int kWidestPage = 2048;
    // The side of the first page made for pictures asked for alone.
    static constexpr int kFirstLonePageSide = 256;

    // One picture of a set: its size in, then the page of the set it lies on (-1: it does not pack
    // and keeps a texture of its own) and where its first pixel is.
    struct SetItem {
        int width = 0, height = 0;
        int page = -1;
        int x = 0, y = 0;
    };
    // A page of a set, its pixels composed before it goes to GL. It is only as large as the pictures
    // on it reach, sides of any length: pages are sampled linearly, clamped at their edges and
    // without mipmaps, which every GL the game runs on allows for such textures.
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
    // Whether a picture of this size goes onto a page when asked for alone (else onto a texture of
    // its own).
    bool packs(int width, int height) const { return packs(width, height, side_, packing_); }
    static bool packs(int width, int height, int side, bool packing);
    // Whether a picture of a set goes onto a page of the set: also one wider than a page, no taller,
    // onto a page as wide as itself up to `widest`.
    static bool packsInSet(int width, int height, int side, int widest, bool packing);
    int side() const { return side_; }
    int widest() const { return widest_; }
    bool packing() const { return packing_; }
    // Places the pictures of a set that pack on new pages of at most `side` square (as wide as a
    // wider picture that starts one, up to `widest`), tallest first; returns the pages, sized to what
    // they hold, their pixels not yet composed. Needs no GL.
    static std::vector<SetPage> layOut(std::vector<SetItem>& items, int side, int widest, bool packing);
    // Copies a picture, its edges copied outwards, onto its place on its page (allocated on first use;
    // false, nothing copied, when there is no memory for it). Pictures at different places of one
    // page may be copied from different threads once the page is allocated.
    static bool compose(SetPage& page, const SetItem& item, const std::uint8_t* rgba);
    // Hands a composed page to GL (its pixels are then freed); null when it is empty.
    Page* adoptPage(SetPage& page);
    // A page for a composed set page whose pixels go to GL later, by `uploadRows`; nothing may be
    // drawn from it before they all have.
    Page* startPage(const SetPage& page);
    // Where a picture of a set lies on its adopted page; the page counts it.
    GlPicture placeOn(Page& page, const SetItem& item);
    // Uploads `rgba` (rows from the top): onto a page, returned through `page`, or onto a texture of
    // its own (`page` null, the caller deletes the texture).
    GlPicture upload(const std::uint8_t* rgba, int width, int height, Page** page);
    // The picture placed on `page` is gone; an empty page gives its texture back.
    void release(Page* page);
    // A page no picture was placed on (all of them drawn from elsewhere by then) gives its texture
    // back.
    void discard(Page* page);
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
    int widest_ = kWidestPage;
    bool packing_ = true;
    std::list<Page> pages_;
};

// A GL texture of its own for `rgba` (rows from the top), linear filtering, clamped at its edges.
unsigned makeGlTexture(const std::uint8_t* rgba, int width, int height);
// A texture of its own with no pixels yet, to be filled by `uploadRows` before anything draws it.
unsigned makeEmptyGlTexture(int width, int height);
// Hands rows of `rgba` (`width` pixels each, rows from the top, `height` in all) from `firstRow` on
// to the texture: as many whole rows as fit in `maxBytes`, at least one. Returns the rows sent.
int uploadRows(unsigned texture, const std::uint8_t* rgba, int width, int height, int firstRow,
               std::size_t maxBytes);
// Deletes a texture of its own (made by `makeGlTexture` or `makeEmptyGlTexture`).
void deleteGlTexture(unsigned id);
// Bytes of pixels held in GL textures now, pages and textures of their own: what the GL driver
// holds for the game.
std::size_t glTextureBytes();
// Bytes of pixels handed to GL since the start, by every upload: what a frame sent is the
// difference.
std::size_t glUploadedBytes();
// Textures deleted so far (a software GL frees their pixels only once it no longer draws with them).
std::size_t glTexturesDeleted();
// The GL context is gone with every texture in it: none is counted any more.
void forgetGlTextureBytes();

}  // namespace eng
