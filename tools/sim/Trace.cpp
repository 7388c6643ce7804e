/*
 * Turns engine callbacks into lines of text on one output stream. The attach methods install
 * lambdas that capture `this` and pass events on to `line`, directly or through a formatter, and
 * `line` stamps them with the director's total time at that moment. The sink ids, the attached
 * flag and the two recorder pointers remember what was hooked, so the destructor undoes just that.
 * Because it reaches through those pointers, the recorders must outlive the trace.
 */
#include "Trace.h"

#include "ScriptRunner.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Settings.h"

namespace sim {

Trace::Trace(std::ostream& out) : out_(out) {}

Trace::~Trace() {
    // The ids start at -1, so a trace that never attached its reports removes nothing here.
    if (errorSink_ >= 0) eng::removeReportSink(errorSink_);
    if (warningSink_ >= 0) eng::removeReportSink(warningSink_);
    if (engineAttached_) {
        eng::Director::getInstance()->setSceneStartedHook({});
        // The store is looked up again, not remembered, so the hook is cleared only if a store
        // still exists at this point.
        if (eng::SettingsStore* store = eng::settings()) store->onWrite = {};
    }
    if (audio_) audio_->onEvent = {};
    if (host_) host_->onCall = {};
}

void Trace::attachReports() {
    errorSink_ = eng::addReportSink([this](const std::string& message) { line("error", message); });
    warningSink_ = eng::addWarningSink([this](const std::string& message) { line("warning", message); });
}

void Trace::attachEngine() {
    engineAttached_ = true;
    eng::Director::getInstance()->setSceneStartedHook(
        [this](eng::Scene* scene) { line("scene", layerClassName(scene)); });
    if (eng::SettingsStore* store = eng::settings()) {
        store->onWrite = [this](const std::string& key, bool value) {
            line("setting", key + (value ? "=true" : "=false"));
        };
    }
}

void Trace::attachRecorders(eng::RecordingAudioEngine& audio, eng::RecordingHostShell& host) {
    audio_ = &audio;
    host_ = &host;
    audio.onEvent = [this](const eng::RecordingAudioEngine::Event& e) { audioEvent(e); };
    host.onCall = [this](const eng::HostCall& call) { hostCall(call); };
    // The trace has them; keeping them too would grow without end over a long run.
    audio.keepHistory = false;
    host.keepHistory = false;
}

void Trace::audioEvent(const eng::RecordingAudioEngine::Event& e) {
    using Kind = eng::RecordingAudioEngine::Event::Kind;
    // The blank belongs to the suffix, so a sound that does not loop leaves no trailing space.
    const std::string loop = e.loop ? " loop" : "";
    switch (e.kind) {
        case Kind::MusicPlay:
            line("music", "play " + e.path + loop);
            break;
        case Kind::MusicStop:
            line("music", "stop");
            break;
        case Kind::MusicPause:
            line("music", "pause");
            break;
        case Kind::MusicResume:
            line("music", "resume");
            break;
        case Kind::EffectPlay:
            line("sfx", "play " + e.path + " id=" + std::to_string(e.id) + loop);
            break;
        case Kind::EffectStop:
            line("sfx", "stop id=" + std::to_string(e.id));
            break;
        case Kind::StopAll:
            line("sfx", "stop-all");
            break;
        case Kind::PauseAll:
            line("sfx", "pause-all");
            break;
        case Kind::ResumeAll:
            line("sfx", "resume-all");
            break;
        case Kind::End:
            break;  // the audio engine shutting down is not part of the trace
    }
}

void Trace::hostCall(const eng::HostCall& call) {
    line("host", call.argument ? call.method + " " + *call.argument : call.method);
}

void Trace::line(const std::string& kind, const std::string& details) {
    out_ << formatTime(eng::Director::getInstance()->getTotalTime()) << ' ' << kind;
    // An event without details, such as a scene with no layer, ends right after its kind with no
    // trailing blank.
    if (!details.empty()) {
        // One event, one line, whatever a message holds.
        std::string text = details;
        for (char& ch : text) {
            // Characters are replaced one for one, so "a\r\nb" comes out as "a", two blanks and
            // "b".
            if (ch == '\n' || ch == '\r') ch = ' ';
        }
        out_ << ' ' << text;
    }
    out_ << '\n';
}

}  // namespace sim
