#pragma once
// Pictures packed onto shared GL textures (pages), so that quads of different pictures draw in one
// call. Each picture is surrounded by copies of its own edge pixels, so linear filtering at its
// border reads what a texture of its own would read with clamp-to-edge: nothing of a neighbour.
// A picture too large for a page keeps a texture of its own.
//
// Needs the GL context of the renderer that owns it; every call is made on that thread.

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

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
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
        int pictures = 0;
    };
    // Pixels of copied edge around each packed picture.
    static constexpr int kPadding = 2;
    // The side of a page in pixels (smaller when the GL limit is smaller).
    static constexpr int kPageSide = 1024;

    GlAtlas() = default;
    GlAtlas(const GlAtlas&) = delete;
    GlAtlas& operator=(const GlAtlas&) = delete;
    ~GlAtlas();

    // Off: every picture gets a texture of its own.
    void setPacking(bool on) { packing_ = on; }
    // Reads the GL limits; called once the context exists.
    void init();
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
    bool place(Page& page, int width, int height, int& x, int& y);
    Page& newPage();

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
// The GL context is gone with every texture in it: none is counted any more.
void forgetGlTextureBytes();

}  // namespace eng
