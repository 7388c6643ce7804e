#include "backends/sdl/GlAtlas.h"

#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>

#include <algorithm>
#include <bit>
#include <cstdint>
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

std::size_t pixelBytes(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

// Bytes of pixels by texture name.
std::map<unsigned, std::size_t> gTextureBytes;
std::size_t gTextureBytesTotal = 0;

void countTextureBytes(unsigned id, int width, int height) {
    const std::size_t bytes = pixelBytes(width, height);
    gTextureBytes[id] = bytes;
    gTextureBytesTotal += bytes;
}

std::size_t gTexturesDeleted = 0;

void forgetTextureBytes(unsigned id) {
    ++gTexturesDeleted;
    if (auto it = gTextureBytes.find(id); it != gTextureBytes.end()) {
        gTextureBytesTotal -= it->second;
        gTextureBytes.erase(it);
    }
}

std::size_t gUploadedBytes = 0;

void subImage(int x, int y, int width, int height, const std::uint8_t* rgba) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    gUploadedBytes += pixelBytes(width, height);
}

// Makes the texture bound now `width` x `height`, with `rgba` (null: no pixels yet).
void texImage(int width, int height, const std::uint8_t* rgba) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (rgba) gUploadedBytes += pixelBytes(width, height);
}

}  // namespace

unsigned makeGlTexture(const std::uint8_t* rgba, int width, int height) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    setSampling();
    texImage(width, height, rgba);
    countTextureBytes(id, width, height);
    return id;
}

unsigned makeEmptyGlTexture(int width, int height) {
    return makeGlTexture(nullptr, width, height);
}

int uploadRows(unsigned texture, const std::uint8_t* rgba, int width, int height, int firstRow,
               std::size_t maxBytes) {
    const std::size_t rowBytes = pixelBytes(width, 1);
    const int rows = static_cast<int>(
        std::clamp<std::size_t>(maxBytes / rowBytes, 1, static_cast<std::size_t>(height - firstRow)));
    glBindTexture(GL_TEXTURE_2D, texture);
    // Whole rows, so the band is contiguous in `rgba` and needs no row length of its own.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    subImage(0, firstRow, width, rows, rgba + rowBytes * static_cast<std::size_t>(firstRow));
    return rows;
}

void deleteGlTexture(unsigned id) {
    forgetTextureBytes(id);
    GLuint name = id;
    glDeleteTextures(1, &name);
}

std::size_t glTextureBytes() {
    return gTextureBytesTotal;
}

std::size_t glUploadedBytes() {
    return gUploadedBytes;
}

std::size_t glTexturesDeleted() {
    return gTexturesDeleted;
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
    widest_ = most > 0 ? std::min(kWidestPage, static_cast<int>(most)) : kWidestPage;
}

bool GlAtlas::packs(int width, int height, int side, bool packing) {
    const long w = width + 2 * kPadding, h = height + 2 * kPadding;
    // Large pictures would leave most of a page to the small ones: they keep a texture of their own.
    return packing && w <= side && h <= side && w * h <= static_cast<long>(side) * side / 2;
}

bool GlAtlas::packsInSet(int width, int height, int side, int widest, bool packing) {
    const long w = width + 2 * kPadding, h = height + 2 * kPadding;
    // A wide one leaves at least a third of its page's height to the others.
    return packs(width, height, side, packing) ||
           (packing && w > side && w <= widest && h * 3 <= static_cast<long>(side) * 2);
}

GlAtlas::Page& GlAtlas::newPage(int width, int height) {
    Page& page = pages_.emplace_back();
    page.width = width;
    page.height = height;
    glGenTextures(1, &page.id);
    glBindTexture(GL_TEXTURE_2D, page.id);
    setSampling();
    countTextureBytes(page.id, width, height);
    return page;
}

GlAtlas::Page& GlAtlas::newLonePage(int width, int height) {
    const int side = std::min(
        side_, std::max(kFirstLonePageSide,
                        static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(width, height))))));
    Page& page = newPage(side, side);
    texImage(side, side, nullptr);
    return page;
}

bool GlAtlas::place(Page& page, int width, int height, int& x, int& y) {
    // The shelf that wastes the least height; a new shelf when none has room.
    Shelf* best = nullptr;
    for (Shelf& shelf : page.shelves) {
        if (shelf.height < height || shelf.usedWidth + width > page.width) continue;
        if (!best || shelf.height < best->height) best = &shelf;
    }
    // A picture much lower than the shelf would waste most of it: better a shelf of its own.
    if (best && best->height > height * 2 && page.nextShelfY + height <= page.height) best = nullptr;
    if (!best) {
        if (page.nextShelfY + height > page.height || width > page.width) return false;
        best = &page.shelves.emplace_back(Shelf{page.nextShelfY, height, 0});
        page.nextShelfY += height;
    }
    x = best->usedWidth;
    y = best->y;
    best->usedWidth += width;
    return true;
}

std::vector<GlAtlas::SetPage> GlAtlas::layOut(std::vector<SetItem>& items, int side, int widest,
                                              bool packing) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].page = -1;
        if (packsInSet(items[i].width, items[i].height, side, widest, packing)) order.push_back(i);
    }
    // Tallest first, so that each shelf is filled by pictures nearly as tall as it is.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return items[a].height > items[b].height; });
    std::vector<Page> shelves;  // the pages' shelves while they are laid out; no GL texture
    for (const std::size_t i : order) {
        SetItem& item = items[i];
        const int w = item.width + 2 * kPadding, h = item.height + 2 * kPadding;
        int x = 0, y = 0;
        std::size_t on = 0;
        while (on < shelves.size() && !place(shelves[on], w, h, x, y)) ++on;
        if (on == shelves.size()) {
            Page& fresh = shelves.emplace_back();
            fresh.width = std::max(side, w);
            fresh.height = side;
            place(fresh, w, h, x, y);
        }
        ++shelves[on].pictures;
        item.page = static_cast<int>(on);
        item.x = x + kPadding;
        item.y = y + kPadding;
    }
    // Each page only as wide and tall as its shelves reach.
    std::vector<SetPage> pages(shelves.size());
    for (std::size_t p = 0; p < shelves.size(); ++p) {
        int width = 1;
        for (const Shelf& shelf : shelves[p].shelves) width = std::max(width, shelf.usedWidth);
        pages[p].width = width;
        pages[p].height = std::max(1, shelves[p].nextShelfY);
    }
    return pages;
}

bool GlAtlas::SetPage::allocate() {
    pixels.reset(static_cast<std::uint8_t*>(allocatePixelMemory(bytes(), true)));
    return pixels != nullptr;
}

bool GlAtlas::compose(SetPage& page, const SetItem& item, const std::uint8_t* rgba) {
    if (!page.pixels && !page.allocate()) return false;
    const std::size_t rowBytes = static_cast<std::size_t>(item.width) * 4;
    // Each row with its first and last pixel copied outwards; the first and last rows copied up and
    // down, corners included.
    for (int row = -kPadding; row < item.height + kPadding; ++row) {
        const std::uint8_t* source =
            rgba + rowBytes * static_cast<std::size_t>(std::clamp(row, 0, item.height - 1));
        std::uint8_t* target =
            &page.pixels[(static_cast<std::size_t>(item.y + row) * page.width + (item.x - kPadding)) * 4];
        for (int i = 0; i < kPadding; ++i, target += 4) std::memcpy(target, source, 4);
        std::memcpy(target, source, rowBytes);
        target += rowBytes;
        for (int i = 0; i < kPadding; ++i, target += 4) std::memcpy(target, source + rowBytes - 4, 4);
    }
    return true;
}

GlAtlas::Page* GlAtlas::adoptPage(SetPage& set) {
    if (!set.pixels) return nullptr;
    Page& page = newPage(set.width, set.height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    texImage(set.width, set.height, set.pixels.get());
    // Full: nothing asked for alone goes onto a screen's page.
    page.nextShelfY = page.height;
    set.pixels.reset();
    return &page;
}

GlAtlas::Page* GlAtlas::startPage(const SetPage& set) {
    Page& page = newPage(set.width, set.height);
    texImage(set.width, set.height, nullptr);
    page.nextShelfY = page.height;
    return &page;
}

GlPicture GlAtlas::placeOn(Page& page, const SetItem& item) {
    ++page.pictures;
    const auto w = static_cast<float>(page.width), h = static_cast<float>(page.height);
    return GlPicture{page.id, item.x / w, item.y / h, item.width / w, item.height / h};
}

GlPicture GlAtlas::upload(const std::uint8_t* rgba, int width, int height, Page** pageOut) {
    *pageOut = nullptr;
    auto ownTexture = [&] { return GlPicture{makeGlTexture(rgba, width, height), 0.f, 0.f, 1.f, 1.f}; };
    if (!packs(width, height)) return ownTexture();

    const int w = width + 2 * kPadding, h = height + 2 * kPadding;
    // The picture and its copied edges as one block; without memory for it, a texture of its own
    // (which draws the same).
    SetPage block{w, h};
    if (!compose(block, SetItem{width, height, 0, kPadding, kPadding}, rgba)) return ownTexture();
    int x = 0, y = 0;
    Page* page = nullptr;
    for (Page& candidate : pages_) {
        if (place(candidate, w, h, x, y)) {
            page = &candidate;
            break;
        }
    }
    if (!page) {
        page = &newLonePage(w, h);
        place(*page, w, h, x, y);
    }
    glBindTexture(GL_TEXTURE_2D, page->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    subImage(x, y, w, h, block.pixels.get());
    *pageOut = page;
    return placeOn(*page, SetItem{width, height, 0, x + kPadding, y + kPadding});
}

void GlAtlas::release(Page* page) {
    if (--page->pictures > 0) return;
    discard(page);
}

void GlAtlas::discard(Page* page) {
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
