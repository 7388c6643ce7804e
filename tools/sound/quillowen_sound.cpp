// Renders one source of the sound kit into an OGG Vorbis file, levels matched:
//   quillowen-sound effect SOURCE.sfx OUT.ogg
//   quillowen-sound music SOURCE.tune OUT.ogg
//   quillowen-sound voice ESPEAK LINE_FILE OUT.ogg   (LINE_FILE: one line of sound/voices.tsv)
// Exit status 0 when the file was written; 1 with a message naming the source otherwise.

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "SoundKit.h"
#include "Synth.h"

extern char** environ;

namespace {

std::string readText(const std::string& path, bool* ok) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    *ok = static_cast<bool>(in) || in.eof();
    return text.str();
}

int fail(const std::string& why) {
    std::cerr << "quillowen-sound: " << why << "\n";
    return 1;
}

// Speech is spoken by the synthesiser as a program of its own, its words one argument: nothing
// in them reaches a shell.
bool speak(const std::string& espeak, const std::vector<std::string>& fields, const std::string& wav,
           std::string* error) {
    std::vector<std::string> args{espeak,    "-v", fields[1], "-p", fields[2], "-s",
                                  fields[3], "-w", wav,       "--", fields[4]};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, espeak.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        *error = "cannot run " + espeak;
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = espeak + " failed on '" + fields[4] + "'";
        return false;
    }
    return true;
}

// Takes the edge off synthetic speech: the rumble under 90 Hz and the fizz over 6 kHz.
void soften(sound::Pcm& pcm) {
    const double pi = 3.14159265358979323846;
    const double low = std::exp(-2 * pi * 6000.0 / pcm.rate), high = std::exp(-2 * pi * 90.0 / pcm.rate);
    double lp = 0, hpIn = 0, hpOut = 0;
    for (auto& s : pcm.samples) {
        lp = (1 - low) * s + low * lp;
        hpOut = high * (hpOut + lp - hpIn);
        hpIn = lp;
        s = static_cast<float>(hpOut);
    }
}

int voice(const std::string& espeak, const std::string& lineFile, const std::string& out) {
    bool ok = false;
    std::string line = readText(lineFile, &ok);
    if (!ok) return fail("cannot read " + lineFile);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string f; std::getline(parts, f, '\t');) fields.push_back(f);
    if (fields.size() != 5) return fail(lineFile + ": expected name, voice, pitch, speed and words");
    const std::string wav = out + ".wav";
    std::string error;
    if (!speak(espeak, fields, wav, &error)) return fail(error);
    auto pcm = sound::readWav(wav, &error);
    std::remove(wav.c_str());
    if (!pcm) return fail(error);
    soften(*pcm);
    sound::trimSilence(*pcm);
    sound::matchLevel(*pcm, sound::Kind::Voice);
    if (!sound::writeOgg(out, *pcm, &error)) return fail(error);
    return 0;
}

int synthesised(bool music, const std::string& source, const std::string& out) {
    bool ok = false;
    const std::string text = readText(source, &ok);
    if (!ok) return fail("cannot read " + source);
    auto rendered = music ? sound::renderTune(text, source) : sound::renderEffect(text, source);
    if (!rendered.error.empty()) return fail(rendered.error);
    if (rendered.pcm.samples.empty()) return fail(source + ": the sound is empty");
    sound::matchLevel(rendered.pcm, music ? sound::Kind::Music : sound::Kind::Effect);
    std::string error;
    if (!sound::writeOgg(out, rendered.pcm, &error)) return fail(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && (args[0] == "effect" || args[0] == "music"))
        return synthesised(args[0] == "music", args[1], args[2]);
    if (args.size() == 4 && args[0] == "voice") return voice(args[1], args[2], args[3]);
    std::cerr << "usage: quillowen-sound effect SOURCE OUT.ogg | music SOURCE OUT.ogg | voice ESPEAK "
                 "LINE_FILE OUT.ogg\n";
    return 2;
}
