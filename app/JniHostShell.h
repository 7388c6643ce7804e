#pragma once
// The host shell of an Android build: each call runs a static method of a Java class through JNI.
// Built wherever the JNI headers are found (QUILLOWEN_HAVE_JNI), so the desktop build with a JDK
// compiles and tests it against a real Java VM.

#if defined(QUILLOWEN_HAVE_JNI) && QUILLOWEN_HAVE_JNI

#include <jni.h>

#include "engine/HostShell.h"

class JniHostShell : public eng::HostShell {
public:
    // `vm` must outlive the shell. Calls may come from any thread: one the VM does not know yet is
    // attached for the call and detached again afterwards.
    explicit JniHostShell(JavaVM* vm) : vm_(vm) {}

    // Finds the class by its path ("com/example/Host") and the static method by name and JNI
    // signature ("()V" or "(Ljava/lang/String;)V", the string passed as a new Java string), and
    // calls it. When the class or the method is not there, or the method throws, nothing happens
    // beyond one report per class or method; no Java exception is left pending.
    void callStatic(const eng::HostCall& call) override;

    JavaVM* javaVm() const { return vm_; }

private:
    JavaVM* vm_;
};

#endif
