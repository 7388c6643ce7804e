#pragma once
// Every sound the game can play, by name ("sfx/touch"; the file is GlobalVar::soundPath of it).
// The asset checker holds a producer's sound folder against this list and the tests hold the
// game's code against it: a sound named in app/ or scenes/ that is missing here fails them.
//
// A numbered sound ("sfx/result_%d") is listed with the numbers the game draws for it.

#include <string>
#include <vector>

struct GameSound {
    const char* name;  // a "%d" in it is replaced by first..last
    int first = 0, last = 0;
};

inline constexpr GameSound kGameSounds[] = {
    // music
    {"sfx/theme"},
    {"sfx/gameplay1"},
    {"sfx/gameplay2"},
    {"sfx/gameplay3"},
    // front end
    {"sfx/pelto_tagline"},
    {"sfx/title"},
    {"sfx/title_sub%d", 1, 3},
    {"sfx/chara_menu%d", 1, 2},
    {"sfx/chara_menu3"},
    {"sfx/moveDown"},
    {"sfx/touch"},
    {"sfx/touch2"},
    {"sfx/touch3"},
    // dining room
    {"sfx/general_welcome"},
    {"sfx/general_ready_to_serve"},
    {"sfx/charaboy1_suka%d", 1, 2},
    {"sfx/charaboy2_suka%d", 1, 2},
    {"sfx/chara_suka%d", 2, 5},
    {"sfx/pop"},
    {"sfx/bell3"},
    {"sfx/applause"},
    {"sfx/blink"},
    {"sfx/result_%d", 1, 5},
    // feedback voices
    {"sfx/feedback_almost_done"},
    {"sfx/feedback_are_you_sure"},
    {"sfx/feedback_good_job"},
    {"sfx/feedback_lets_get_started"},
    {"sfx/feedback_nice_work"},
    {"sfx/feedback_perfect"},
    {"sfx/feedback_you_did_it"},
    // recipe titles and step voices
    {"sfx/title_menu%d", 1, 8},
    {"sfx/menu1_step%d", 1, 9},
    {"sfx/menu2_step%d", 1, 4},
    {"sfx/menu3_step%d", 1, 5},
    {"sfx/menu4_step%d", 1, 6},
    {"sfx/menu5_step%d", 1, 3},
    {"sfx/menu6_step%d", 1, 11},
    {"sfx/menu7_step%d", 1, 4},
    {"sfx/menu8_step%d", 1, 4},
    // kitchen noises
    {"sfx/bahan_masuk"},
    {"sfx/bahan_masuk2"},
    {"sfx/bel"},
    {"sfx/bel_oven"},
    {"sfx/gula"},
    {"sfx/jatuh"},
    {"sfx/klek"},
    {"sfx/kluk"},
    {"sfx/kluk2"},
    {"sfx/kocok_telur"},
    {"sfx/margarin"},
    {"sfx/mendidih"},
    {"sfx/pecah_telur"},
    {"sfx/pindah"},
    {"sfx/potong_pisang"},
    {"sfx/saos"},
    {"sfx/selai"},
    {"sfx/spread"},
    {"sfx/tombolOven"},
    {"sfx/tuang_adonan"},
    {"sfx/tuang_air"},
    {"sfx/tuang_merica"},
    {"sfx/waktuOven"},
};

// The list above with every number written out, in its order.
inline std::vector<std::string> gameSoundNames() {
    std::vector<std::string> names;
    for (const GameSound& sound : kGameSounds) {
        const std::string name = sound.name;
        const auto mark = name.find("%d");
        if (mark == std::string::npos) {
            names.push_back(name);
            continue;
        }
        for (int n = sound.first; n <= sound.last; ++n)
            names.push_back(name.substr(0, mark) + std::to_string(n) + name.substr(mark + 2));
    }
    return names;
}
