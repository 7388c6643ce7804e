#pragma once
// The host shell bridge: static methods of the host class, called by name and JNI signature.

#include <string>

namespace host_bridge {

inline constexpr const char* kHostClass = "com/tervanko/wrapper/CreativeWrapper";

// Calls a static "()V" method of the host class.
void callVoid(const char* method);
// Calls a static "(Ljava/lang/String;)V" method with one string.
void callWithString(const char* method, const std::string& argument);

}  // namespace host_bridge
