// The JNI host shell against a real Java VM. One VM serves the whole run (a process gets only one):
// it is started with the recording stand-in of the host class on its class path and with JNI
// checking on, and it loads the game library the way the host does, binding the banner callbacks.

#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/GlobalVar.h"
#include "app/HostBridge.h"
#include "app/JniHostShell.h"
#include "engine/HostShell.h"
#include "engine/Log.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang announces the sanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__; this
// macro lets the one condition below cover both. The feature test sits in its own nested #if
// because a preprocessor without __has_feature could not parse it there.
#define QUILLOWEN_JNI_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(QUILLOWEN_JNI_TEST_ASAN)
// The Java VM keeps allocations for its whole life and frees few of them when it is destroyed;
// those are its own, not the game's. Leaks from any other code are still reported.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its name and drops a leak when a frame of its
    // allocation stack matches one of these patterns, one per line.
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\nleak:libzip.so\nleak:libnio.so\n";
}
#endif

namespace {

constexpr const char* kWrapperClass = "com/tervanko/wrapper/CreativeWrapper";

JavaVM* gVm = nullptr;
std::string gVmProblem;               // why the VM or the library could not be set up, if so
JavaVM* gShellVmAfterLoad = nullptr;  // the VM of the host shell installed by loading the library

// Everything the VM prints (the JNI checker's warnings among it), kept to be searched.
std::mutex gVmOutputMutex;
// Guarded by gVmOutputMutex. It only grows, so a size taken earlier stays valid as the start of
// what was printed later.
std::string gVmOutput;

// The VM calls this in place of vfprintf, possibly from its own threads, hence the lock. Text past
// 2047 characters is cut in the kept copy and in what is passed on, while the returned length is
// that of the whole text.
jint JNICALL captureVmOutput(FILE* stream, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char buffer[2048];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (length > 0) {
        const std::lock_guard<std::mutex> lock(gVmOutputMutex);
        gVmOutput.append(buffer);
    }
    std::fputs(buffer, stream);
    return length;
}

std::size_t vmOutputSize() {
    const std::lock_guard<std::mutex> lock(gVmOutputMutex);
    return gVmOutput.size();
}

// The mark comes from vmOutputSize. If nothing was printed since, it equals the size and the
// result is empty.
std::string vmOutputSince(std::size_t mark) {
    const std::lock_guard<std::mutex> lock(gVmOutputMutex);
    return mark < gVmOutput.size() ? gVmOutput.substr(mark) : std::string();
}

// Calls a static method of the stand-in class; returns what it threw, described, or "".
std::string callWrapper(JNIEnv* env, const char* method, const char* signature, ...) {
    jclass wrapper = env->FindClass(kWrapperClass);
    if (wrapper == nullptr) {
        // A failed lookup leaves a Java exception pending, and most JNI functions may not be
        // called until it is cleared.
        env->ExceptionClear();
        return std::string("class ") + kWrapperClass + " not found";
    }
    jmethodID id = env->GetStaticMethodID(wrapper, method, signature);
    if (id == nullptr) {
        env->ExceptionClear();
        env->DeleteLocalRef(wrapper);
        return std::string("method ") + method + " not found";
    }
    // The arguments go on untouched through the va_list form, so their types must fit the
    // signature string; the compiler cannot check this.
    va_list args;
    va_start(args, signature);
    env->CallStaticVoidMethodV(wrapper, id, args);
    va_end(args);
    env->DeleteLocalRef(wrapper);
    // A void call shows failure only by a pending exception. DeleteLocalRef is one of the few JNI
    // functions allowed while one is pending, so the class reference could be released first.
    if (!env->ExceptionCheck()) return "";
    env->ExceptionDescribe();  // prints and clears
    return std::string(method) + " threw";
}

// Starts the VM once before the first test and destroys it after the last. A failure here does not
// assert: it is written to gVmProblem, and the fixture's SetUp then fails each test with that
// text.
class JavaVmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // JavaVMOption holds bare non-const char pointers, so these strings are named locals that
        // outlive the JNI_CreateJavaVM call.
        std::string classPath = std::string("-Djava.class.path=") + QUILLOWEN_JNI_TEST_CLASSES;
        std::string checkJni = "-Xcheck:jni";
        // Keeps the VM from taking over signals such as SIGINT and SIGTERM; the next option stops
        // it from writing its performance data file.
        std::string reduceSignals = "-Xrs";
        std::string noPerfData = "-XX:-UsePerfData";
        // For this option name the VM reads the function to print with from the second field,
        // extraInfo.
        std::string hook = "vfprintf";
        JavaVMOption options[] = {
            {classPath.data(), nullptr},
            {checkJni.data(), nullptr},
            {reduceSignals.data(), nullptr},
            {noPerfData.data(), nullptr},
            {hook.data(), reinterpret_cast<void*>(&captureVmOutput)},
        };
        JavaVMInitArgs init{};
        init.version = JNI_VERSION_1_6;
        init.nOptions = static_cast<jint>(std::size(options));
        init.options = options;
        // An option the VM does not know makes creation fail instead of being skipped, so the JNI
        // checker cannot be missing unnoticed.
        init.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        // The creating thread becomes attached to the VM. The tests run on this same thread, which
        // is why the fixture can get its JNIEnv without attaching.
        const jint status = JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&env), &init);
        if (status != JNI_OK) {
            // Null tells TearDown that there is no VM to destroy and makes the fixture's first
            // assertion fail.
            gVm = nullptr;
            gVmProblem = "JNI_CreateJavaVM failed with " + std::to_string(status);
            return;
        }
        jstring path = env->NewStringUTF(QUILLOWEN_GAME_LIBRARY);
        const std::string thrown = callWrapper(env, "loadGameLibrary", "(Ljava/lang/String;)V", path);
        env->DeleteLocalRef(path);
        if (!thrown.empty()) {
            gVmProblem = "loading " QUILLOWEN_GAME_LIBRARY ": " + thrown;
            return;
        }
        // Noted now because the fixture's SetUp replaces the installed shell before each test body
        // runs. If another kind of shell is installed, the cast gives null and gShellVmAfterLoad
        // stays null.
        if (auto* shell = dynamic_cast<JniHostShell*>(eng::host())) gShellVmAfterLoad = shell->javaVm();
    }

    void TearDown() override {
        // The JNI shell refers to gVm, so it is replaced before the VM is destroyed.
        eng::setHostShell(std::make_unique<eng::RecordingHostShell>());
        if (gVm != nullptr) gVm->DestroyJavaVM();
        gVm = nullptr;
    }
};

// Registered during static initialisation, before the tests are run. GoogleTest takes ownership of
// the object, so it is not deleted here.
[[maybe_unused]] ::testing::Environment* const gJavaVmEnvironment =
    ::testing::AddGlobalTestEnvironment(new JavaVmEnvironment);

// A Java string as text for comparison: ASCII as it is, every other UTF-16 unit as \uXXXX.
std::string describe(JNIEnv* env, jstring text) {
    // The length counts UTF-16 units, not characters: a character beyond 16 bits counts as two and
    // is written as two escapes. GetStringRegion copies into our buffer, so nothing has to be
    // released.
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<std::size_t>(length));
    env->GetStringRegion(text, 0, length, units.data());
    std::string out;
    for (const jchar unit : units) {
        if (unit >= 0x20 && unit < 0x7F) {
            out.push_back(static_cast<char>(unit));
        } else {
            // Backslash, u, four hex digits and the closing NUL take 7 bytes.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(unit));
            out += escaped;
        }
    }
    return out;
}

// Gives each test a new JniHostShell on the shared VM, with game state, remembered reports and
// recorded calls cleared. Tests act through GlobalVar or eng::host() and then compare takeCalls()
// and reports(); TearDown adds the checks common to all, for pending exceptions and JNI checker
// output.
class JniHostShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // When an assertion here fails, the test body is skipped but TearDown still runs, so env_
        // and sink_ keep initial values that it can recognise.
        ASSERT_NE(gVm, nullptr) << gVmProblem;
        ASSERT_TRUE(gVmProblem.empty()) << gVmProblem;
        ASSERT_EQ(gVm->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_6), JNI_OK);
        GlobalVar::resetForTests();
        // A problem is reported once only; forgetting earlier ones lets this test see its own
        // reports.
        eng::resetReportedOnce();
        // The sink holds this fixture's address, so it must be removed before the fixture dies.
        // The lock covers reports made on other threads.
        sink_ = eng::addReportSink([this](const std::string& message) {
            const std::lock_guard<std::mutex> lock(reportsMutex_);
            reports_.push_back(message);
        });
        eng::setHostShell(std::make_unique<JniHostShell>(gVm));
        // Throws away calls recorded before this test, such as those of the previous one.
        takeCalls();
        vmOutputMark_ = vmOutputSize();
    }

    void TearDown() override {
        // Still -1 if SetUp stopped before adding the sink.
        if (sink_ >= 0) eng::removeReportSink(sink_);
        eng::setHostShell(std::make_unique<eng::RecordingHostShell>());
        if (env_ == nullptr) return;
        EXPECT_FALSE(env_->ExceptionCheck()) << "a Java exception was left pending";
        if (env_->ExceptionCheck()) env_->ExceptionClear();
        // The HotSpot checker words its warnings and fatal errors as "... in native method", so
        // finding that phrase in this test's share of the output means a JNI rule was broken.
        const std::string output = vmOutputSince(vmOutputMark_);
        EXPECT_EQ(output.find("in native method"), std::string::npos) << "the JNI checker complained:\n"
                                                                      << output;
    }

    // The host calls the stand-in class recorded since the last take, each as
    // "method signature" or "method signature argument".
    std::vector<std::string> takeCalls() {
        std::vector<std::string> calls;
        jclass wrapper = env_->FindClass(kWrapperClass);
        if (wrapper == nullptr) {
            env_->ExceptionClear();
            ADD_FAILURE() << "no class " << kWrapperClass;
            return calls;
        }
        jmethodID take = env_->GetStaticMethodID(wrapper, "takeCalls", "()[Ljava/lang/String;");
        auto* taken = static_cast<jobjectArray>(env_->CallStaticObjectMethod(wrapper, take));
        if (env_->ExceptionCheck() || taken == nullptr) {
            env_->ExceptionClear();
            env_->DeleteLocalRef(wrapper);
            ADD_FAILURE() << "takeCalls failed";
            return calls;
        }
        const jsize count = env_->GetArrayLength(taken);
        // The array is flat, three entries per call: method, signature, argument. With 6 entries,
        // i takes 0 and 3; an incomplete group at the end is not read.
        for (jsize i = 0; i + 2 < count; i += 3) {
            std::string call;
            for (jsize k = 0; k < 3; ++k) {
                auto* part = static_cast<jstring>(env_->GetObjectArrayElement(taken, i + k));
                // A null entry adds neither text nor a space, so a call without an argument ends
                // at its signature. An empty argument is not null and leaves a trailing space,
                // which tells the two apart.
                if (part == nullptr) continue;
                if (k > 0) call += ' ';
                call += describe(env_, part);
                // This thread does not return to Java between calls, so local references would
                // pile up if not deleted one by one.
                env_->DeleteLocalRef(part);
            }
            calls.push_back(call);
        }
        env_->DeleteLocalRef(taken);
        env_->DeleteLocalRef(wrapper);
        return calls;
    }

    // Returns a copy made under the lock, so a test can examine it while other threads may still
    // report.
    std::vector<std::string> reports() {
        const std::lock_guard<std::mutex> lock(reportsMutex_);
        return reports_;
    }

    JNIEnv* env_ = nullptr;
    int sink_ = -1;
    std::mutex reportsMutex_;
    std::vector<std::string> reports_;
    std::size_t vmOutputMark_ = 0;
};

using Strings = std::vector<std::string>;

TEST_F(JniHostShellTest, Jni_EveryWrapperCallsItsHostMethodWithItsSignature) {
    struct Case {
        const char* wrapper;
        std::function<void()> call;
        Strings expected;
    };
    const Case cases[] = {
        {"jniLogEvent",
         [] { GlobalVar::jniLogEvent("SceneMenu"); },
         {"logEvent (Ljava/lang/String;)V SceneMenu"}},
        {"jniHideBannerAds", [] { GlobalVar::jniHideBannerAds(); }, {"hideBanner ()V"}},
        {"jniShowBannerAds", [] { GlobalVar::jniShowBannerAds(); }, {"showBanner ()V"}},
        {"jniChangeBannerToTop", [] { GlobalVar::jniChangeBannerToTop(); }, {"changeBannerToTop ()V"}},
        {"jniChangeBannerToBottom",
         [] { GlobalVar::jniChangeBannerToBottom(); },
         {"changeBannerToBottom ()V"}},
        {"jniShowCloseAdsMust", [] { GlobalVar::jniShowCloseAdsMust(); }, {"showCloseAdsMust ()V"}},
        {"jniShowRate", [] { GlobalVar::jniShowRate(); }, {"showRate ()V"}},
        {"jniShowMore", [] { GlobalVar::jniShowMore(); }, {"showMore ()V"}},
        {"jniShowMail", [] { GlobalVar::jniShowMail(); }, {"showMail ()V"}},
        {"jniShowFB", [] { GlobalVar::jniShowFB(); }, {"showFacebook ()V"}},
        {"jniShowTwitter", [] { GlobalVar::jniShowTwitter(); }, {"showTwitter ()V"}},
        {"jniExitApp", [] { GlobalVar::jniExitApp(); }, {}},  // ends the game, no host call
    };
    // takeCalls empties the record each time, so the comparison also catches a wrapper that makes
    // an additional call.
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(takeCalls(), c.expected) << c.wrapper;
        EXPECT_FALSE(env_->ExceptionCheck()) << c.wrapper;
    }
    EXPECT_EQ(reports(), Strings{});
}

TEST_F(JniHostShellTest, Jni_InterstitialReachesTheHostOnRequests2And5And8Only) {
    // The requests shown are those leaving remainder 2 when divided by 3. The counter ends at 9,
    // so requests that show nothing are counted too; the sequence depends on the reset in SetUp.
    for (int request = 1; request <= 9; ++request) {
        GlobalVar::jniShowInterstitialAds();
        const bool shown = request == 2 || request == 5 || request == 8;
        EXPECT_EQ(takeCalls(), shown ? Strings{"showInterstitial ()V"} : Strings{}) << "request " << request;
    }
    EXPECT_EQ(GlobalVar::interstitialCounter, 9);
}

TEST_F(JniHostShellTest, Jni_LogEventArgumentArrivesAsTheSameJavaString) {
    struct Case {
        // A std::string rather than a char pointer, so that "a\0b" can be given with its length of
        // 3 and keep the inner NUL.
        std::string utf8;
        const char* expected;  // UTF-16 units, non-ASCII as \uXXXX
    };
    // Worked example: F0 9F 8D B3 is U+1F373. Less 0x10000 that is 0xF373, whose upper bits 0x3C
    // give D83C and whose lower ten bits 0x373 give DF73. Among the malformed inputs, the lone C3
    // becomes one replacement and the "(" after it survives, while E2 82 and C0 AF become one
    // replacement per byte.
    const Case cases[] = {
        {"SceneMenu1BaconEggMuffinStep1", "SceneMenu1BaconEggMuffinStep1"},
        {"", ""},
        {"Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
         "e",
         "Cr\\u00e8me br\\u00fbl\\u00e9e"},
        {"egg \xF0\x9F\x8D\xB3", "egg \\ud83c\\udf73"},  // beyond 16 bits: a surrogate pair
        {std::string("a\0b", 3), "a\\u0000b"},           // an inner NUL is kept
        {"bad \xC3( end", "bad \\ufffd( end"},           // malformed bytes are replaced
        {"cut \xE2\x82", "cut \\ufffd\\ufffd"},          // a sequence cut short
        {"long \xC0\xAF", "long \\ufffd\\ufffd"},        // an overlong form
    };
    for (const Case& c : cases) {
        GlobalVar::jniLogEvent(c.utf8);
        EXPECT_EQ(takeCalls(), Strings{std::string("logEvent (Ljava/lang/String;)V ") + c.expected})
            << c.expected;
    }
}

TEST_F(JniHostShellTest, Jni_MissingClassOrMethodOrAThrowingMethodDoesNothingAndReportsOnce) {
    struct Case {
        const char* what;
        eng::HostCall call;
        const char* named;  // the report names this
    };
    // The middle cases name methods that a static lookup cannot match: logEvent takes a String,
    // not nothing, and instanceOnly is not static. The last one is found and fails only while
    // running.
    const Case cases[] = {
        {"missing class",
         {"com/tervanko/wrapper/NoSuchWrapper", "showBanner", "()V", std::nullopt},
         "NoSuchWrapper"},
        {"missing method", {kWrapperClass, "showNothing", "()V", std::nullopt}, "showNothing"},
        {"other signature", {kWrapperClass, "logEvent", "()V", std::nullopt}, "logEvent()V"},
        {"instance method", {kWrapperClass, "instanceOnly", "()V", std::nullopt}, "instanceOnly"},
        {"host method throws", {kWrapperClass, "failingCall", "()V", std::nullopt}, "failingCall"},
    };
    for (const Case& c : cases) {
        // Reset per case but not per attempt, so the second attempt must stay silent. The reports
        // themselves pile up over the cases, hence the count taken before.
        eng::resetReportedOnce();
        const std::size_t before = reports().size();
        for (int attempt = 0; attempt < 2; ++attempt) {
            eng::host()->callStatic(c.call);
            EXPECT_FALSE(env_->ExceptionCheck()) << c.what;
            if (env_->ExceptionCheck()) env_->ExceptionClear();
        }
        const Strings all = reports();
        // An assertion that stops the test, because all.back() below needs at least one report.
        ASSERT_EQ(all.size(), before + 1) << c.what << ": one report for two calls";
        EXPECT_NE(all.back().find(c.named), std::string::npos) << c.what << ": " << all.back();
        EXPECT_EQ(takeCalls(), Strings{}) << c.what;

        GlobalVar::jniShowBannerAds();  // the bridge still works afterwards
        EXPECT_EQ(takeCalls(), Strings{"showBanner ()V"}) << c.what;
    }
}

TEST_F(JniHostShellTest, Jni_CallArgumentNotFittingItsSignatureIsReportedNotMade) {
    // In turn: the String argument is missing, an argument is given to a method that takes none,
    // and the signature asks for an int.
    const eng::HostCall cases[] = {
        {kWrapperClass, "logEvent", "(Ljava/lang/String;)V", std::nullopt},
        {kWrapperClass, "showBanner", "()V", std::string("extra")},
        {kWrapperClass, "showBanner", "(I)V", std::nullopt},
    };
    for (const eng::HostCall& call : cases) {
        eng::resetReportedOnce();
        const std::size_t before = reports().size();
        eng::host()->callStatic(call);
        EXPECT_EQ(reports().size(), before + 1) << call.method << call.signature;
        EXPECT_EQ(takeCalls(), Strings{}) << call.method << call.signature;
    }
}

TEST_F(JniHostShellTest, Jni_CallsFromOtherThreadsAttachOnlyWhenNeeded) {
    // A native thread the VM does not know: attached for each call, detached afterwards.
    std::thread native([] {
        void* env = nullptr;
        // Confirms the starting point; without it the same check at the end would not show that
        // the calls had attached and detached.
        EXPECT_EQ(gVm->GetEnv(&env, JNI_VERSION_1_6), JNI_EDETACHED);
        GlobalVar::jniShowRate();
        GlobalVar::jniLogEvent("from native thread");
        EXPECT_EQ(gVm->GetEnv(&env, JNI_VERSION_1_6), JNI_EDETACHED) << "left attached";
    });
    // Joined before takeCalls, so both calls are finished; env_ is valid on the main thread only,
    // so the record is read here.
    native.join();
    EXPECT_EQ(takeCalls(), (Strings{"showRate ()V", "logEvent (Ljava/lang/String;)V from native thread"}));

    // A thread its owner attached stays attached.
    std::thread owned([] {
        JNIEnv* env = nullptr;
        ASSERT_EQ(gVm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr), JNI_OK);
        GlobalVar::jniShowMore();
        void* after = nullptr;
        EXPECT_EQ(gVm->GetEnv(&after, JNI_VERSION_1_6), JNI_OK) << "detached a thread it did not attach";
        // The owner must detach before the thread ends: DestroyJavaVM waits for attached
        // non-daemon threads.
        gVm->DetachCurrentThread();
    });
    owned.join();
    EXPECT_EQ(takeCalls(), Strings{"showMore ()V"});
}

TEST_F(JniHostShellTest, Jni_BannerCallbacksFromJavaSetTheFlagOnAnyThread) {
    struct Case {
        const char* how;
        const char* method;
        bool loaded;
    };
    // Each case flips the flag left by the one before, starting from true, so a callback that did
    // nothing would fail every one. The flag is read as soon as the call returns, so the
    // new-thread method must wait for its thread.
    const Case cases[] = {
        {"failed, same thread", "fireBannerCallback", false},
        {"loaded, same thread", "fireBannerCallback", true},
        {"failed, new Java thread", "fireBannerCallbackOnNewThread", false},
        {"loaded, new Java thread", "fireBannerCallbackOnNewThread", true},
    };
    EXPECT_TRUE(GlobalVar::bannerAdsLoaded.load()) << "true at start";
    for (const Case& c : cases) {
        EXPECT_EQ(callWrapper(env_, c.method, "(Z)V", static_cast<jboolean>(c.loaded)), "") << c.how;
        EXPECT_EQ(GlobalVar::bannerAdsLoaded.load(), c.loaded) << c.how;
    }
}

TEST_F(JniHostShellTest, Jni_LoadingTheGameLibraryInstallsTheJniShell) {
    // Compares the value noted by the environment, since the shell installed now is the one SetUp
    // made.
    EXPECT_EQ(gShellVmAfterLoad, gVm);
}

}  // namespace
