/*
 * Picks a look from a picture's name and derives an outline colour from a look, with no state
 * beyond a compile-time table. lookFor() lower-cases the name, takes the first table entry whose
 * word occurs in it, and otherwise hashes the name into a colour, so the same name gives the same
 * look on every run. edgeColour() darkens whatever look it is handed, whether or not it came from
 * the table.
 */
#pragma once
// How a placeholder picture looks: a shape and a fill colour chosen from the words of its name.
// The generator draws with it, and the display tests use it to tell a placeholder from real art.

#include <array>
#include <cctype>
#include <cstdint>
#include <string>

namespace placeholder {

// These are only tags: the code that draws decides the geometry, so a new value needs a case there
// too.
enum class Shape { Full, RoundRect, Ellipse, Bottle, Blade, Disc };

// The word is matched as a substring of a lower-cased name, so it must itself be lower case. The
// pointer is borrowed; the table's literals live as long as the program.
struct Look {
    const char* word;
    Shape shape;
    std::uint8_t r, g, b;
};

// The first word found in the lower-cased name decides; order matters (more specific first).
constexpr std::array kLooks{
    Look{"background", Shape::Full, 120, 170, 200},
    Look{"bg", Shape::Full, 120, 170, 200},
    Look{"fg", Shape::Full, 70, 60, 90},
    Look{"bacon", Shape::RoundRect, 200, 80, 70},
    Look{"meat", Shape::Ellipse, 170, 70, 60},
    Look{"chicken", Shape::Ellipse, 210, 150, 90},
    Look{"sausage", Shape::RoundRect, 190, 90, 60},
    Look{"egg", Shape::Ellipse, 250, 240, 210},
    Look{"telur", Shape::Ellipse, 250, 240, 210},
    Look{"yolk", Shape::Disc, 250, 190, 40},
    Look{"cheese", Shape::RoundRect, 250, 210, 60},
    Look{"keju", Shape::RoundRect, 250, 210, 60},
    Look{"bread", Shape::RoundRect, 220, 170, 110},
    Look{"roti", Shape::RoundRect, 220, 170, 110},
    Look{"muffin", Shape::Ellipse, 210, 160, 100},
    Look{"potato", Shape::Ellipse, 200, 160, 90},
    Look{"mushroom", Shape::Ellipse, 180, 150, 130},
    Look{"pasta", Shape::Ellipse, 240, 210, 130},
    Look{"plate", Shape::Ellipse, 235, 235, 240},
    Look{"piring", Shape::Ellipse, 235, 235, 240},
    Look{"bowl", Shape::Ellipse, 150, 190, 230},
    Look{"mangkok", Shape::Ellipse, 150, 190, 230},
    Look{"pan", Shape::Ellipse, 90, 90, 100},
    Look{"milk", Shape::Bottle, 245, 245, 250},
    Look{"susu", Shape::Bottle, 245, 245, 250},
    Look{"oil", Shape::Bottle, 230, 200, 60},
    Look{"minyak", Shape::Bottle, 230, 200, 60},
    Look{"spray", Shape::Bottle, 120, 200, 160},
    Look{"sauce", Shape::Bottle, 200, 40, 40},
    Look{"saus", Shape::Bottle, 200, 40, 40},
    Look{"cup", Shape::RoundRect, 240, 140, 170},
    Look{"knife", Shape::Blade, 190, 195, 205},
    Look{"pisau", Shape::Blade, 190, 195, 205},
    Look{"spoon", Shape::Blade, 200, 200, 210},
    Look{"sendok", Shape::Blade, 200, 200, 210},
    Look{"whisk", Shape::Blade, 200, 200, 210},
    Look{"cutter", Shape::Disc, 170, 175, 185},
    Look{"button", Shape::Disc, 90, 190, 90},
    Look{"btn", Shape::Disc, 90, 190, 90},
    Look{"panel", Shape::RoundRect, 240, 220, 180},
    Look{"popup", Shape::RoundRect, 240, 220, 180},
    Look{"bubble", Shape::RoundRect, 250, 250, 250},
    Look{"oven", Shape::RoundRect, 110, 110, 120},
    Look{"table", Shape::RoundRect, 160, 110, 70},
    Look{"meja", Shape::RoundRect, 160, 110, 70},
    Look{"chair", Shape::RoundRect, 140, 90, 60},
    Look{"kursi", Shape::RoundRect, 140, 90, 60},
    Look{"customer", Shape::Ellipse, 240, 180, 150},
    Look{"pelanggan", Shape::Ellipse, 240, 180, 150},
    Look{"particle", Shape::Disc, 255, 255, 255},
    Look{"confetti", Shape::RoundRect, 240, 90, 180},
    Look{"logo", Shape::RoundRect, 250, 150, 60},
    Look{"title", Shape::RoundRect, 250, 150, 60},
};

inline std::string lower(std::string s) {
    // tolower is undefined for negative values other than EOF, and a signed char is negative for
    // bytes above 127, hence the cast first.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// The whole path is searched, folders included, and table order beats position in the name:
// "plate/chicken.png" becomes a chicken because that entry stands before "plate".
inline Look lookFor(const std::string& path) {
    const std::string name = lower(path);
    for (const Look& look : kLooks) {
        // A plain substring test, so "sausage" has to stand before "saus" in the table or it would
        // turn into a bottle.
        if (name.find(look.word) != std::string::npos) return look;
    }
    // Anything else: a colour of its own from the name, so that different pictures differ.
    std::uint32_t hash = 2166136261u;
    // One 32-bit FNV-1a step per character; the unsigned product wraps by design.
    for (char ch : name) hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
    // Each channel lands in 90..239, which keeps these fills away from black and pure white.
    return Look{"", Shape::RoundRect, static_cast<std::uint8_t>(90 + hash % 150),
                static_cast<std::uint8_t>(90 + (hash >> 8) % 150),
                static_cast<std::uint8_t>(90 + (hash >> 16) % 150)};
}

// The darker line around a placeholder's shape.
struct Colour {
    std::uint8_t r, g, b;
};
// Scales each channel by 0.55 and drops the fraction: 200 becomes 110 and 90 becomes 49.
inline Colour edgeColour(const Look& look) {
    return {static_cast<std::uint8_t>(look.r * 0.55f), static_cast<std::uint8_t>(look.g * 0.55f),
            static_cast<std::uint8_t>(look.b * 0.55f)};
}

}  // namespace placeholder
