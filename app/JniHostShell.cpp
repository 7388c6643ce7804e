/*
 * Runs a host call as a static Java method through JNI. callStatic first checks the request, then
 * borrows the thread's environment through ThreadEnv, looks up class and method, converts the
 * string if there is one, and makes the call. Each failing step reports, releases what it holds
 * and returns. Pending Java exceptions are cleared on the way, since most JNI functions may not be
 * called while one is waiting.
 */
#include "app/JniHostShell.h"

#if defined(QUILLOWEN_HAVE_JNI) && QUILLOWEN_HAVE_JNI

#include <string>

#include "engine/Log.h"

namespace {

constexpr const char* kVoidSignature = "()V";
constexpr const char* kStringSignature = "(Ljava/lang/String;)V";

// The JNIEnv of the calling thread for the length of one call. A thread the VM does not know (a
// native render thread) is attached here and detached when the call is over, so a thread that
// ends never stays registered with the VM.
class ThreadEnv {
public:
    // Any status other than these two, such as an unsupported version, leaves env_ null, which the
    // caller must test.
    explicit ThreadEnv(JavaVM* vm) : vm_(vm) {
        void* env = nullptr;
        const jint status = vm_->GetEnv(&env, JNI_VERSION_1_6);
        if (status == JNI_OK) {
            env_ = static_cast<JNIEnv*>(env);
        } else if (status == JNI_EDETACHED) {
#if defined(__ANDROID__)
            // Android's jni.h declares this parameter as JNIEnv**, the JDK's as void**, so each
            // needs its own variable type.
            JNIEnv* attached = nullptr;
            if (vm_->AttachCurrentThread(&attached, nullptr) == JNI_OK) env_ = attached;
#else
            if (vm_->AttachCurrentThread(&env, nullptr) == JNI_OK) env_ = static_cast<JNIEnv*>(env);
#endif
            // Set only when the attachment was made here. A thread that was attached before must
            // stay so, as its other code still uses its environment.
            attached_ = env_ != nullptr;
        }
    }
    ~ThreadEnv() {
        if (attached_) vm_->DetachCurrentThread();
    }
    // A copy would detach the same thread a second time.
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;

    JNIEnv* get() const {
        return env_;
    }

private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

// NewStringUTF reads "modified" UTF-8: characters beyond the 16-bit range and NUL bytes are coded
// differently there, and a checking VM aborts on a string it cannot read. Plain ASCII is the same
// in both; anything else is decoded here to UTF-16, malformed bytes becoming U+FFFD.
std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // UTF-16 never needs more units than UTF-8 has bytes: one to three bytes make one unit, four
    // make two.
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        std::size_t length = 0;
        char32_t code = 0;
        // The smallest code this length may carry. It rejects overlong forms: E0 80 80 decodes to
        // 0, below 0x800.
        char32_t least = 0;
        // Leads that match no branch keep length 0 and count as malformed: stray continuation
        // bytes, C0 and C1, which could only start overlong forms, and F5 upwards, which lie
        // beyond U+10FFFF.
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            least = 0x10000;
        }
        // The size test comes before the loop, so a sequence cut off at the end is never read past
        // the text.
        bool valid = length > 0 && i + length <= size;
        for (std::size_t k = 1; valid && k < length; ++k) {
            const unsigned char next = bytes[i + k];
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Surrogate codes D800 to DFFF are not characters of their own and are refused in UTF-8.
        valid = valid && code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            out.push_back(u'\uFFFD');
            // Moves on one byte, not the whole length, so a good character right after a broken
            // lead is still decoded.
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            // F0 9F 98 80 is U+1F600. Less 0x10000 that is 0xF600; its upper bits 0x3D give D83D
            // and its lower ten bits 0x200 give DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}

// Returns a local reference the caller must delete, or null with an exception pending.
jstring newJavaString(JNIEnv* env, const std::string& text) {
    bool plainAscii = true;
    // c > 0 rules out NUL, at which c_str() would end early, and negative bytes where char is
    // signed; the cast covers platforms where it is unsigned.
    for (const char c : text) plainAscii = plainAscii && c > 0 && static_cast<unsigned char>(c) < 0x80;
    if (plainAscii) return env->NewStringUTF(text.c_str());
    const std::u16string wide = utf8ToUtf16(text);
    // Takes an explicit length, so a NUL inside the text is kept.
    return env->NewString(reinterpret_cast<const jchar*>(wide.data()), static_cast<jsize>(wide.size()));
}

// Clears a pending Java exception; true when there was one.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

}  // namespace

void JniHostShell::callStatic(const eng::HostCall& call) {
    const std::string where = call.className + "." + call.method + call.signature;
    const bool takesString = call.signature == kStringSignature;
    // The JNI call below is variadic and checks nothing itself, so signature and argument must
    // agree beforehand.
    if ((!takesString && call.signature != kVoidSignature) || takesString != call.argument.has_value()) {
        eng::reportErrorOnce("jni-call:" + where, "host shell: " + where + " cannot be called with " +
                                                      (call.argument ? "a string argument" : "no argument"));
        return;
    }
    if (vm_ == nullptr) {
        eng::reportErrorOnce("jni-vm", "host shell: no Java VM, " + where + " not called");
        return;
    }
    // Lives to the end of the function, so a detach comes after the last use of env.
    const ThreadEnv threadEnv(vm_);
    JNIEnv* env = threadEnv.get();
    if (env == nullptr) {
        eng::reportErrorOnce("jni-env",
                             "host shell: no JNI environment for this thread, " + where + " not called");
        return;
    }

    jclass hostClass = env->FindClass(call.className.c_str());
    if (hostClass == nullptr) {
        // A failed lookup leaves an exception pending, here and for the method below.
        clearException(env);
        eng::reportErrorOnce("jni-class:" + call.className, "host shell: Java class " + call.className +
                                                                " not found, " + call.method + " not called");
        return;
    }
    jmethodID method = env->GetStaticMethodID(hostClass, call.method.c_str(), call.signature.c_str());
    if (method == nullptr) {
        clearException(env);
        eng::reportErrorOnce("jni-method:" + where, "host shell: static method " + where + " not found");
        env->DeleteLocalRef(hostClass);
        return;
    }

    if (takesString) {
        jstring argument = newJavaString(env, *call.argument);
        if (argument == nullptr) {
            clearException(env);
            eng::reportErrorOnce("jni-string:" + where, "host shell: could not make the string for " + where);
            // Local references are deleted by hand, because a thread that stays attached may not
            // return to Java soon to have them freed.
            env->DeleteLocalRef(hostClass);
            return;
        }
        env->CallStaticVoidMethod(hostClass, method, argument);
        // The argument is still released after a throw, as clearing the exception lets the
        // function carry on.
        if (clearException(env))
            eng::reportErrorOnce("jni-threw:" + where, "host shell: " + where + " threw; exception cleared");
        env->DeleteLocalRef(argument);
    } else {
        env->CallStaticVoidMethod(hostClass, method);
        if (clearException(env))
            eng::reportErrorOnce("jni-threw:" + where, "host shell: " + where + " threw; exception cleared");
    }
    env->DeleteLocalRef(hostClass);
}

#endif
