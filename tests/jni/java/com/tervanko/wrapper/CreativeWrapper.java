package com.tervanko.wrapper;

import java.util.ArrayList;
import java.util.List;

/**
 * Stands in for the host shell in the JNI tests: every static method the game may call records
 * its name, its own JNI signature and its argument, and the game's two banner callbacks can be
 * fired from here, on this thread or on a new one.
 */
public final class CreativeWrapper {
    private static final List<String> calls = new ArrayList<>();

    private CreativeWrapper() {}

    private static synchronized void record(String method, String signature, String argument) {
        calls.add(method);
        calls.add(signature);
        calls.add(argument);
    }

    /** Calls since the last take, as (method, signature, argument or null) triples; then forgets them. */
    public static synchronized String[] takeCalls() {
        String[] taken = calls.toArray(new String[0]);
        calls.clear();
        return taken;
    }

    public static void logEvent(String name) { record("logEvent", "(Ljava/lang/String;)V", name); }
    public static void hideBanner() { record("hideBanner", "()V", null); }
    public static void showBanner() { record("showBanner", "()V", null); }
    public static void changeBannerToTop() { record("changeBannerToTop", "()V", null); }
    public static void changeBannerToBottom() { record("changeBannerToBottom", "()V", null); }
    public static void showInterstitial() { record("showInterstitial", "()V", null); }
    public static void showCloseAdsMust() { record("showCloseAdsMust", "()V", null); }
    public static void showRate() { record("showRate", "()V", null); }
    public static void showMore() { record("showMore", "()V", null); }
    public static void showMail() { record("showMail", "()V", null); }
    public static void showFacebook() { record("showFacebook", "()V", null); }
    public static void showTwitter() { record("showTwitter", "()V", null); }

    /** A host method that fails: the game must clear what it throws. */
    public static void failingCall() { throw new IllegalStateException("host method failed"); }

    /** Not static: the game's static lookup must not find it. */
    public void instanceOnly() { record("instanceOnly", "()V", null); }

    // The game library's exported callbacks, bound by name when the library is loaded.
    static native void onBannerAdsLoaded();
    static native void onBannerAdsFailedToLoad();

    /** Loads the game library as the host does, binding the native callbacks above. */
    public static void loadGameLibrary(String path) { System.load(path); }

    public static void fireBannerCallback(boolean loaded) {
        if (loaded) {
            onBannerAdsLoaded();
        } else {
            onBannerAdsFailedToLoad();
        }
    }

    /** Fires the callback on a new Java thread and waits for it to end. */
    public static void fireBannerCallbackOnNewThread(boolean loaded) throws InterruptedException {
        Thread thread = new Thread(() -> fireBannerCallback(loaded), "host-banner-thread");
        thread.start();
        thread.join();
    }
}
