// The entry points the host shell calls: the two banner callbacks (static native methods of the
// host class) and, when the host loads the library, the installation of the JNI host shell.
// The banner callbacks arrive on the host's own thread and only store the flag.

#include <memory>

#include "app/GlobalVar.h"
#include "app/JniHostShell.h"

#if defined(QUILLOWEN_HAVE_JNI) && QUILLOWEN_HAVE_JNI

extern "C" {

JNIEXPORT void JNICALL Java_com_tervanko_wrapper_CreativeWrapper_onBannerAdsLoaded(JNIEnv*, jclass) {
    GlobalVar::bannerAdsLoaded.store(true);
}

JNIEXPORT void JNICALL Java_com_tervanko_wrapper_CreativeWrapper_onBannerAdsFailedToLoad(JNIEnv*, jclass) {
    GlobalVar::bannerAdsLoaded.store(false);
}

// The host loads the game library from Java: from then on the game's host calls go to it.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    eng::setHostShell(std::make_unique<JniHostShell>(vm));
    return JNI_VERSION_1_6;
}

}  // extern "C"

#else

// Without the JNI headers the library still carries the entry points, with the same calling shape
// (environment and class pointers).
extern "C" {

__attribute__((visibility("default"))) void Java_com_tervanko_wrapper_CreativeWrapper_onBannerAdsLoaded(
    void*, void*) {
    GlobalVar::bannerAdsLoaded.store(true);
}

__attribute__((visibility("default"))) void Java_com_tervanko_wrapper_CreativeWrapper_onBannerAdsFailedToLoad(
    void*, void*) {
    GlobalVar::bannerAdsLoaded.store(false);
}

}  // extern "C"

#endif
