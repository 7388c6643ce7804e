#pragma once
// The host application shell, reached through static methods of a host class. Every call is fire
// and forget. Implementations: recording (tests and the simulator), printing (the desktop game)
// and JNI (an Android host).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct HostCall {
    std::string className;                // "com/example/Host"
    std::string method;                   // "showBanner"
    std::string signature;                // "()V" or "(Ljava/lang/String;)V"
    std::optional<std::string> argument;  // the one string argument, when the signature takes one
};

class HostShell {
public:
    virtual ~HostShell() = default;
    virtual void callStatic(const HostCall& call) = 0;
};

class RecordingHostShell : public HostShell {
public:
    void callStatic(const HostCall& call) override;
    const std::vector<HostCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }
    std::function<void(const HostCall&)> onCall;
    // False: calls only go to `onCall` and are not kept (see RecordingAudioEngine::keepHistory).
    bool keepHistory = true;

private:
    std::vector<HostCall> calls_;
};

// Prints each call to standard output ("host method [argument]").
class PrintingHostShell : public HostShell {
public:
    void callStatic(const HostCall& call) override;
};

HostShell* host();
void setHostShell(std::unique_ptr<HostShell> shell);

}  // namespace eng
