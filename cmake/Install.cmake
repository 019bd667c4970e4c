# Installation, in two layouts from one build.
#
# The user's own folders (what `cmake --install build` does): the install prefix
# stands for a home folder, by default the home of whoever configured the build.
#   <prefix>/.vst3/Ambrel HX2710.vst3, <prefix>/.lv2/Ambrel HX2710.lv2,
#   <prefix>/.local/bin/ambrel-hx2710 (the standalone) and ambrel-render,
#   the factory presets in the preset folder below the documents folder, resolved
#   as the plug-in does; a file the user already has there is never replaced;
#   the user manual in <documents>/Halvik/User Manuals, where the editor opens it.
#
# System paths (component "system", left out of a plain install; `cpack -G DEB`
# packages it, `cmake --install build --component system --prefix /usr` installs it):
#   <prefix>/lib/vst3, <prefix>/lib/lv2, <prefix>/bin,
#   <prefix>/share/ambrel-hx2710/presets (copied into an empty preset folder by the
#   plug-in, FactoryBank), the user manual in <prefix>/share/doc/ambrel-hx2710.

# Build folders configured before there were install rules hold CMake's own default,
# /usr/local: they are moved to the home folder once, too.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT
   OR (CMAKE_INSTALL_PREFIX STREQUAL "/usr/local" AND NOT DEFINED CACHE{AMBREL_INSTALL_PREFIX_CHOSEN}))
    set(CMAKE_INSTALL_PREFIX "$ENV{HOME}" CACHE PATH "Home folder the per-user installation goes to" FORCE)
endif()
set(AMBREL_INSTALL_PREFIX_CHOSEN ON CACHE INTERNAL "")
set(AMBREL_PACKAGE_PREFIX "/usr" CACHE PATH "Prefix of the system layout in packages")

set(_ambrel_bank "${CMAKE_CURRENT_SOURCE_DIR}/resources/presets")
set(_ambrel_system_bank "share/ambrel-hx2710/presets")
set_property(SOURCE plugin/FactoryBank.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    "AMBREL_SYSTEM_BANK_FOLDER=\"${AMBREL_PACKAGE_PREFIX}/${_ambrel_system_bank}\"")

# The bundles are folders; JUCE puts the VST3 binary two levels below its bundle.
set(_ambrel_vst3_bundle "$<TARGET_FILE_DIR:AmbrelHX2710_VST3>/../../")
set(_ambrel_lv2_bundle "$<TARGET_FILE_DIR:AmbrelHX2710_LV2>/")

foreach(_layout user system)
    if(_layout STREQUAL "user")
        set(_vst3 ".vst3")
        set(_lv2 ".lv2")
        set(_bin ".local/bin")
        set(_only_on_request "")
    else()
        set(_vst3 "lib/vst3")
        set(_lv2 "lib/lv2")
        set(_bin "bin")
        set(_only_on_request EXCLUDE_FROM_ALL)
    endif()
    install(DIRECTORY "${_ambrel_vst3_bundle}" DESTINATION "${_vst3}/Ambrel HX2710.vst3"
            USE_SOURCE_PERMISSIONS COMPONENT ${_layout} ${_only_on_request})
    install(DIRECTORY "${_ambrel_lv2_bundle}" DESTINATION "${_lv2}/Ambrel HX2710.lv2"
            USE_SOURCE_PERMISSIONS COMPONENT ${_layout} ${_only_on_request})
    install(PROGRAMS "$<TARGET_FILE:AmbrelHX2710_Standalone>" DESTINATION "${_bin}" RENAME ambrel-hx2710
            COMPONENT ${_layout} ${_only_on_request})
    install(TARGETS ambrel-render RUNTIME DESTINATION "${_bin}" COMPONENT ${_layout} ${_only_on_request})
endforeach()

# The factory bank as VST3 presets, where VST3 hosts look for this plug-in's presets.
install(DIRECTORY "${CMAKE_BINARY_DIR}/vst3-presets/" DESTINATION ".vst3/presets/Halvik/Ambrel HX2710"
        COMPONENT user FILES_MATCHING PATTERN "*.vstpreset")
install(DIRECTORY "${CMAKE_BINARY_DIR}/vst3-presets/" DESTINATION "share/vst3/presets/Halvik/Ambrel HX2710"
        COMPONENT system EXCLUDE_FROM_ALL FILES_MATCHING PATTERN "*.vstpreset")

install(CODE "set(AMBREL_BANK \"${_ambrel_bank}\")\ninclude(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/InstallFactoryBank.cmake\")"
        COMPONENT user)
install(DIRECTORY "${_ambrel_bank}/" DESTINATION "${_ambrel_system_bank}"
        COMPONENT system EXCLUDE_FROM_ALL FILES_MATCHING PATTERN "*.krvp")

# The user manual (Manual.cmake builds it).
install(CODE "set(AMBREL_MANUAL_PDF \"${AMBREL_MANUAL_PDF}\")\ninclude(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/InstallManual.cmake\")"
        COMPONENT user)
install(FILES "${AMBREL_MANUAL_PDF}" DESTINATION "share/doc/ambrel-hx2710" COMPONENT system EXCLUDE_FROM_ALL)

# The Debian package: the system layout under /usr.
set(CPACK_PACKAGE_NAME "ambrel-hx2710")
set(CPACK_PACKAGE_VENDOR "${AMBREL_COMPANY_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${AMBREL_PRODUCT_NAME} stereo reverb (VST3, LV2, standalone)")
set(CPACK_PACKAGE_DESCRIPTION "Five reverb algorithms (Room, Hall, Plate, Spring, Shimmer) as VST3 and LV2 plug-ins and a standalone application, with the ambrel-render offline renderer, a bank of factory presets and the user manual.")
set(CPACK_PACKAGING_INSTALL_PREFIX "${AMBREL_PACKAGE_PREFIX}")
set(CPACK_COMPONENTS_ALL system)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME "ambrel-hx2710")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${AMBREL_COMPANY_NAME}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${AMBREL_COMPANY_WEBSITE}")
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window prints its value readout and Save As browser in the panel's typeface.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-extra")
include(CPack)
