#include "backends/sdl/GlAtlas.h"

#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace eng {

namespace {

void setSampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// Bytes of pixels by texture name.
std::map<unsigned, std::size_t> gTextureBytes;
std::size_t gTextureBytesTotal = 0;

void countTextureBytes(unsigned id, int width, int height) {
    const auto bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    gTextureBytes[id] = bytes;
    gTextureBytesTotal += bytes;
}

void forgetTextureBytes(unsigned id) {
    if (auto it = gTextureBytes.find(id); it != gTextureBytes.end()) {
        gTextureBytesTotal -= it->second;
        gTextureBytes.erase(it);
    }
}

void subImage(int x, int y, int width, int height, const std::uint8_t* rgba) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

}  // namespace

unsigned makeGlTexture(const std::uint8_t* rgba, int width, int height) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    setSampling();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    countTextureBytes(id, width, height);
    return id;
}

void deleteGlTexture(unsigned id) {
    forgetTextureBytes(id);
    GLuint name = id;
    glDeleteTextures(1, &name);
}

std::size_t glTextureBytes() {
    return gTextureBytesTotal;
}

void forgetGlTextureBytes() {
    gTextureBytes.clear();
    gTextureBytesTotal = 0;
}

GlAtlas::~GlAtlas() = default;

void GlAtlas::init() {
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    side_ = most > 0 ? std::min(kPageSide, static_cast<int>(most)) : kPageSide;
}

GlAtlas::Page& GlAtlas::newPage() {
    Page& page = pages_.emplace_back();
    glGenTextures(1, &page.id);
    glBindTexture(GL_TEXTURE_2D, page.id);
    setSampling();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side_, side_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    countTextureBytes(page.id, side_, side_);
    return page;
}

bool GlAtlas::place(Page& page, int width, int height, int& x, int& y) {
    // The shelf that wastes the least height; a new shelf when none has room.
    Shelf* best = nullptr;
    for (Shelf& shelf : page.shelves) {
        if (shelf.height < height || shelf.usedWidth + width > side_) continue;
        if (!best || shelf.height < best->height) best = &shelf;
    }
    // A picture much lower than the shelf would waste most of it: better a shelf of its own.
    if (best && best->height > height * 2 && page.nextShelfY + height <= side_) best = nullptr;
    if (!best) {
        if (page.nextShelfY + height > side_) return false;
        best = &page.shelves.emplace_back(Shelf{page.nextShelfY, height, 0});
        page.nextShelfY += height;
    }
    x = best->usedWidth;
    y = best->y;
    best->usedWidth += width;
    return true;
}

GlPicture GlAtlas::upload(const std::uint8_t* rgba, int width, int height, Page** pageOut) {
    *pageOut = nullptr;
    const int w = width + 2 * kPadding, h = height + 2 * kPadding;
    // Large pictures would leave most of a page to the small ones: they keep a texture of their own.
    const bool packs = packing_ && w <= side_ && h <= side_ &&
                       static_cast<long>(w) * h <= static_cast<long>(side_) * side_ / 2;
    if (!packs) return GlPicture{makeGlTexture(rgba, width, height), 0.f, 0.f, 1.f, 1.f};

    int x = 0, y = 0;
    Page* page = nullptr;
    for (Page& candidate : pages_) {
        if (place(candidate, w, h, x, y)) {
            page = &candidate;
            break;
        }
    }
    if (!page) {
        page = &newPage();
        place(*page, w, h, x, y);
    }
    glBindTexture(GL_TEXTURE_2D, page->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int px = x + kPadding, py = y + kPadding;
    subImage(px, py, width, height, rgba);
    // The edges copied outwards, corners included: the first and last rows, then the side columns.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const std::uint8_t* firstRow = rgba;
    const std::uint8_t* lastRow = rgba + rowBytes * static_cast<std::size_t>(height - 1);
    for (int i = 1; i <= kPadding; ++i) {
        subImage(px, py - i, width, 1, firstRow);
        subImage(px, py + height - 1 + i, width, 1, lastRow);
    }
    std::vector<std::uint8_t> column(static_cast<std::size_t>(h) * kPadding * 4);
    for (int side = 0; side < 2; ++side) {
        const int sourceX = side == 0 ? 0 : width - 1;
        for (int row = 0; row < h; ++row) {
            const int sourceY = std::clamp(row - kPadding, 0, height - 1);
            const std::uint8_t* texel = rgba + (static_cast<std::size_t>(sourceY) * width + sourceX) * 4;
            for (int i = 0; i < kPadding; ++i)
                std::memcpy(&column[(static_cast<std::size_t>(row) * kPadding + i) * 4], texel, 4);
        }
        subImage(side == 0 ? x : px + width, y, kPadding, h, column.data());
    }
    ++page->pictures;
    *pageOut = page;
    const auto s = static_cast<float>(side_);
    return GlPicture{page->id, px / s, py / s, width / s, height / s};
}

void GlAtlas::release(Page* page) {
    if (--page->pictures > 0) return;
    for (auto it = pages_.begin(); it != pages_.end(); ++it) {
        if (&*it != page) continue;
        deleteGlTexture(it->id);
        pages_.erase(it);
        return;
    }
}

void GlAtlas::destroy() {
    for (Page& page : pages_) deleteGlTexture(page.id);
    pages_.clear();
}

void GlAtlas::forget() {
    for (Page& page : pages_) forgetTextureBytes(page.id);
    pages_.clear();
}

}  // namespace eng
