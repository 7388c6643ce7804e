/*
 * Turns the window's input into script lines and counts in scriptFrames_ how many frames those
 * lines take to replay. The hooks set by attach pass in each input and each frame end with the
 * number of frames run; where that number is ahead of scriptFrames_, the gap becomes a wait line.
 * Lines gather in buffer_ until flush writes them out. Without an open file the hooks do nothing,
 * so open comes first, and the recorder must outlive the platform's use of the hooks, which hold a
 * pointer to it.
 */
#include "desktop/SessionRecorder.h"

#include <charconv>
#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"

namespace {

// The shortest text that reads back as the same float, so a replayed touch hits what it hit.
std::string coordinate(float v) {
    char text[32];
    // to_chars writes no terminating zero, so the end pointer gives the length.
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

std::string point(eng::Vec2 p) {
    return coordinate(p.x) + " " + coordinate(p.y);
}

// Seconds to 10 decimals: the script counts whole frames with far less slack than that.
std::string seconds(double s) {
    char text[48];
    std::snprintf(text, sizeof text, "%.10f", s);
    std::string out = text;
    // 1.5000000000 becomes 1.5; 2.0000000000 stops at "2." and then loses its point. The point
    // also shields the zeros of a whole number such as 10.
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.') out.pop_back();
    return out;
}

long long framesRun() {
    auto* director = eng::Director::getInstance();
    // Rounded, since a summed time may fall just short of a whole frame and truncation would then
    // lose one.
    return std::llround(director->getTotalTime() / director->getAnimationInterval());
}

}  // namespace

SessionRecorder::~SessionRecorder() {
    if (file_) finish("the game ended");
}

bool SessionRecorder::open(const std::filesystem::path& file, const Header& header, std::string* error) {
    file_ = std::fopen(file.string().c_str(), "w");
    if (!file_) {
        *error = "cannot write the recording " + file.string();
        return false;
    }
    path_ = file;
    frameSeconds_ = eng::Director::getInstance()->getAnimationInterval();
    // The window steps by the director's interval; the simulator must step by exactly the same.
    char frameStep[40];
    // 17 significant digits bring back the same double.
    std::snprintf(frameStep, sizeof frameStep, "%.17g", frameSeconds_);
    const std::string replay =
        "--seed " + std::to_string(header.seed) + " --height " + std::to_string(header.height);
    line("# A session recorded in the window with quillowen --record.");
    line("# Run: quillowen-sim " + replay + " --dt " + frameStep + " " + file.filename().string());
    line("# In the window: quillowen " + replay + " --script " + file.filename().string());
    if (!header.musicOn) {
        line("# The music was off at the start, the simulator's default is on: replay with --settings");
        line("# naming a copy of the game's settings file.");
    }
    // Writing the header at once lets open report a failed write before play starts.
    flush();
    return !writeFailed_;
}

void SessionRecorder::attach(eng::SdlPlatform& platform) {
    platform.setInputObserver([this](const eng::SdlInputNote& input) { noteInput(input, framesRun()); });
    platform.setAfterFrame([this] { endFrame(framesRun()); });
}

void SessionRecorder::line(const std::string& text) {
    buffer_ += text;
    buffer_ += '\n';
}

// With 10 frames scripted and frame 13 asked for, at 1/60 s this writes "wait 0.05". A frame
// already spent adds nothing, and the next gap absorbs the delay because frame counts are
// absolute.
void SessionRecorder::waitUntil(long long frame) {
    if (frame <= scriptFrames_) return;
    line("wait " + seconds(static_cast<double>(frame - scriptFrames_) * frameSeconds_));
    scriptFrames_ = frame;
}

void SessionRecorder::emitPendingMove() {
    if (!movePending_) return;
    movePending_ = false;
    waitUntil(pendingMoveFrame_);
    line("move " + point(pendingMove_));
    ++scriptFrames_;
}

void SessionRecorder::noteInput(const eng::SdlInputNote& input, long long frame) {
    using Kind = eng::SdlInputNote::Kind;
    if (!file_) return;
    if (input.kind == Kind::TouchMove) {
        // A move from an earlier frame is written before it is overwritten, to keep its own
        // timing.
        if (movePending_ && pendingMoveFrame_ != frame) emitPendingMove();
        movePending_ = true;
        pendingMove_ = input.point;
        pendingMoveFrame_ = frame;
        return;
    }
    // The held move came before this input, so it goes out first.
    emitPendingMove();
    waitUntil(frame);
    switch (input.kind) {
        case Kind::TouchDown:
            line("down " + point(input.point));
            touchHeld_ = true;
            ++scriptFrames_;
            break;
        case Kind::TouchUp:
            line("up " + point(input.point));
            touchHeld_ = false;
            ++scriptFrames_;
            break;
        case Kind::BackDown:
            // The game acts on the press; `back` presses, waits a frame and releases.
            line("back");
            scriptFrames_ += 2;
            break;
        // The release is already part of the `back` line.
        case Kind::BackUp:
        case Kind::TouchMove:
            break;
        case Kind::Background:
            if (touchHeld_)
                line("# the touch held here was cancelled by the window, which a script cannot say");
            touchHeld_ = false;
            line("background");
            flush();  // a phone may end a game in the background without another word
            break;
        case Kind::Foreground:
            line("foreground");
            break;
    }
}

void SessionRecorder::endFrame(long long framesDone) {
    if (!file_) return;
    emitPendingMove();
    const auto now = std::chrono::steady_clock::now();
    if (now - lastFlush_ < kFlushEvery) return;
    // Waits for idle time are written only when a flush is due, not every frame.
    waitUntil(framesDone);
    flush();
}

void SessionRecorder::flush() {
    lastFlush_ = std::chrono::steady_clock::now();
    if (!file_ || buffer_.empty()) return;
    const bool ok =
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_) == buffer_.size() && std::fflush(file_) == 0;
    // Cleared even after a failed write, so the buffer cannot keep growing.
    buffer_.clear();
    if (!ok && !writeFailed_) {
        writeFailed_ = true;
        eng::reportError("cannot write the recording " + path_.string() +
                         ": the session is not recorded further");
    }
}

void SessionRecorder::finish(const std::string& why) {
    if (!file_) return;
    emitPendingMove();
    waitUntil(framesRun());
    line("# end of the session at " + seconds(static_cast<double>(scriptFrames_) * frameSeconds_) +
         " s: " + why);
    flush();
    std::fclose(file_);
    // Makes a second finish, such as the destructor's, do nothing.
    file_ = nullptr;
}
