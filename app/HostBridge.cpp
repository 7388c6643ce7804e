/*
 * Packs a method name and optional string into a host call, with the signature that matches the
 * argument.
 */
#include "app/HostBridge.h"

#include "engine/HostShell.h"

namespace host_bridge {

void callVoid(const char* method) {
    eng::host()->callStatic({kHostClass, method, "()V", std::nullopt});
}

void callWithString(const char* method, const std::string& argument) {
    eng::host()->callStatic({kHostClass, method, "(Ljava/lang/String;)V", argument});
}

}  // namespace host_bridge
