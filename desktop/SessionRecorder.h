#pragma once
// Writes a session played in the window as a simulator script, so that a tester can hand a fault
// over as a file: `quillowen-sim --seed N --height H --dt S FILE` (or `quillowen --script FILE` with the
// same seed and height) replays it frame for frame.
//
// The file starts with a header of comments (how to replay it: the seed, the height and the frame step), then
// every touch, back key and background/return as script lines with the waits between them, in frames of game
// time. Moves within one frame are merged into the last. An input that falls in a frame the script has
// already spent (a press and a release in the same frame) is played one frame late.
//
// Lines are kept in memory and written at most every half second of wall time, at once when the
// game goes to the background, and at the end, so a frame never waits for the disk and a crash
// loses under a second of the session.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/SdlPlatform.h"

class SessionRecorder {
public:
    struct Header {
        unsigned seed = 0;
        int height = 640;
        bool musicOn = true;  // the music setting at the start
    };
    static constexpr std::chrono::milliseconds kFlushEvery{500};

    SessionRecorder() = default;
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Creates (or empties) the file and writes the header; false with `error` set when it cannot.
    bool open(const std::filesystem::path& file, const Header& header, std::string* error);
    // Listens to the platform's input and frames from now on.
    void attach(eng::SdlPlatform& platform);
    // Writes the rest, the wait to the last frame included, and closes the file.
    void finish(const std::string& why);

    // What `attach` hooks: an input queued for frame `frame` (frames already run), and the end of
    // a frame after `framesDone` frames.
    void noteInput(const eng::SdlInputNote& input, long long frame);
    void endFrame(long long framesDone);

private:
    void line(const std::string& text);
    void waitUntil(long long frame);
    void emitPendingMove();
    void flush();

    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::string buffer_;
    double frameSeconds_ = 1.0 / 60.0;
    long long scriptFrames_ = 0;  // frames the lines written so far take to replay
    bool movePending_ = false;
    eng::Vec2 pendingMove_;
    long long pendingMoveFrame_ = 0;
    bool touchHeld_ = false;
    bool writeFailed_ = false;
    std::chrono::steady_clock::time_point lastFlush_;
};
