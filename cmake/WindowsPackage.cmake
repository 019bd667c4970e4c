# The Windows installer: `cmake --build <dir> --target ambrel-installer` makes
# AmbrelHX2710-<version>-win64-setup.exe in the build folder with NSIS (Debian: nsis)
# from cmake/windows/installer.nsi.
find_program(AMBREL_MAKENSIS makensis REQUIRED)
string(REPLACE "$<CONFIG>" "${CMAKE_BUILD_TYPE}" _ambrel_installer_vst3 "${AMBREL_WINDOWS_VST3_BUNDLE}")
add_custom_command(OUTPUT "${AMBREL_WINDOWS_INSTALLER}"
    COMMAND "${AMBREL_MAKENSIS}" -V2 -NOCD
            "-DVERSION=${PROJECT_VERSION}"
            "-DCOMPANY=${AMBREL_COMPANY_NAME}"
            "-DPRODUCT=${AMBREL_PRODUCT_NAME}"
            "-DMODULE=${AMBREL_WINDOWS_MODULE_NAME}"
            "-DVST3_BUNDLE=${_ambrel_installer_vst3}"
            "-DSTANDALONE=$<TARGET_FILE:AmbrelHX2710_Standalone>"
            "-DSTANDALONE_NAME=$<TARGET_FILE_NAME:AmbrelHX2710_Standalone>"
            "-DRENDERER=$<TARGET_FILE:ambrel-render>"
            "-DRENDERER_NAME=$<TARGET_FILE_NAME:ambrel-render>"
            "-DBANK=${CMAKE_SOURCE_DIR}/resources/presets"
            "-DMANUAL=${AMBREL_MANUAL_PDF}"
            "-DMANUAL_NAME=AmbrelHX2710 Manual.pdf"
            "-DOUTFILE=${AMBREL_WINDOWS_INSTALLER}"
            "${CMAKE_SOURCE_DIR}/cmake/windows/installer.nsi"
    DEPENDS "${CMAKE_SOURCE_DIR}/cmake/windows/installer.nsi" AmbrelHX2710_VST3 AmbrelHX2710_Standalone ambrel-render
            ambrel-manual "${AMBREL_MANUAL_PDF}"
    COMMENT "Building the Windows installer: AmbrelHX2710-${PROJECT_VERSION}-win64-setup.exe"
    VERBATIM)
add_custom_target(ambrel-installer ALL DEPENDS "${AMBREL_WINDOWS_INSTALLER}")
