# The Windows build (cross-compiled with MinGW-w64, tools/windows/build.sh).
#
# Debian's JUCE leaves out its bundled zlib, libpng and libjpeg and links the system's
# libraries instead; for Windows they are static builds of the same Debian sources
# (tools/windows/third-party.sh), found through the toolchain's search root.
# Static archives by name: the binaries must not need a zlib1.dll beside them.
find_library(AMBREL_ZLIB_LIBRARY NAMES libz.a REQUIRED)
find_library(AMBREL_PNG_LIBRARY NAMES libpng16.a REQUIRED)
find_library(AMBREL_JPEG_LIBRARY NAMES libjpeg.a REQUIRED)
find_path(AMBREL_PNG_INCLUDE_DIR png.h REQUIRED)
add_library(ambrel_windows_image_libs INTERFACE)
target_include_directories(ambrel_windows_image_libs INTERFACE "${AMBREL_PNG_INCLUDE_DIR}")
target_link_libraries(ambrel_windows_image_libs INTERFACE "${AMBREL_PNG_LIBRARY}" "${AMBREL_JPEG_LIBRARY}" "${AMBREL_ZLIB_LIBRARY}")
target_link_libraries(AmbrelHX2710 PUBLIC ambrel_windows_image_libs)

# The module is AmbrelHX2710.dll by name: the VST3 bundle and the binary in it carry
# that name (a VST3 module is a DLL named after its bundle); hosts show the plug-in's
# name from the factory. Its version resource (below) names it "AmbrelHX2710", 1.0.0.
set(AMBREL_WINDOWS_MODULE_NAME "AmbrelHX2710")
get_target_property(_ambrel_vst3_folder AmbrelHX2710_VST3 LIBRARY_OUTPUT_DIRECTORY)
string(REPLACE "$<TARGET_PROPERTY:AmbrelHX2710,JUCE_PRODUCT_NAME>.vst3" "${AMBREL_WINDOWS_MODULE_NAME}.vst3"
       _ambrel_vst3_folder "${_ambrel_vst3_folder}")
if(NOT _ambrel_vst3_folder MATCHES "/${AMBREL_WINDOWS_MODULE_NAME}\\.vst3/")
    message(FATAL_ERROR "JUCE's VST3 folder has changed shape: ${_ambrel_vst3_folder}")
endif()
set_target_properties(AmbrelHX2710_VST3 PROPERTIES
    OUTPUT_NAME "${AMBREL_WINDOWS_MODULE_NAME}"
    LIBRARY_OUTPUT_DIRECTORY "${_ambrel_vst3_folder}")

# JUCE gives only its applications a version resource; the module gets ours.
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/cmake/windows/module-version.rc.in"
               "${CMAKE_CURRENT_BINARY_DIR}/module-version.rc" @ONLY)
target_sources(AmbrelHX2710_VST3 PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/module-version.rc")

# The bundle folder, for the tests and the installer.
string(REGEX REPLACE "/Contents/.*$" "" AMBREL_WINDOWS_VST3_BUNDLE "${_ambrel_vst3_folder}")
# The installer (WindowsPackage.cmake), named here for the tests too.
set(AMBREL_WINDOWS_INSTALLER "${CMAKE_BINARY_DIR}/AmbrelHX2710-${PROJECT_VERSION}-win64-setup.exe")
