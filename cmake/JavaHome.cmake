# Older CMake releases' FindJNI do not know every JDK folder name (Debian's
# /usr/lib/jvm/java-17-openjdk-amd64 among them). Unless JAVA_HOME is given, take the JDK that the
# javac on the path belongs to, following its links.
if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(QUILLOWEN_JAVAC_ON_PATH javac)
  if(QUILLOWEN_JAVAC_ON_PATH)
    file(REAL_PATH "${QUILLOWEN_JAVAC_ON_PATH}" _quillowen_javac)
    get_filename_component(_quillowen_jdk_bin "${_quillowen_javac}" DIRECTORY)
    get_filename_component(_quillowen_jdk "${_quillowen_jdk_bin}" DIRECTORY)
    if(EXISTS "${_quillowen_jdk}/include/jni.h")
      set(JAVA_HOME "${_quillowen_jdk}" CACHE PATH "The JDK of the JNI host shell and its tests")
    endif()
  endif()
endif()
