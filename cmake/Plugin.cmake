# The plug-in: identity, formats and the shared code (processor, models, editor and
# the JUCE modules, compiled once) that the format wrappers, tools and tests link.

# Who we are, set here only: the code reads these through the JucePlugin_* definitions,
# the package through the variables. The version is the project's.
set(AMBREL_PRODUCT_NAME "Ambrel HX2710")
set(AMBREL_COMPANY_NAME "Halvik")
set(AMBREL_COMPANY_WEBSITE "https://halvik.com")
set(AMBREL_BUNDLE_ID "com.halvik.AmbrelHX2710")
set(AMBREL_LV2_URI "${AMBREL_COMPANY_WEBSITE}/plugins/AmbrelHX2710") # never change: hosts store it

# Windows: no LV2 (its build runs a helper program of the plug-in's own platform).
if(WIN32)
    set(AMBREL_FORMATS VST3 Standalone)
else()
    set(AMBREL_FORMATS VST3 LV2 Standalone)
endif()
if(AMBREL_VST2_SDK_PATH)
    juce_set_vst2_sdk_path("${AMBREL_VST2_SDK_PATH}")
    list(APPEND AMBREL_FORMATS VST)
endif()
if(AMBREL_AAX_SDK_PATH)
    juce_set_aax_sdk_path("${AMBREL_AAX_SDK_PATH}")
    list(APPEND AMBREL_FORMATS AAX)
endif()

juce_add_plugin(AmbrelHX2710
    PRODUCT_NAME "${AMBREL_PRODUCT_NAME}"
    COMPANY_NAME "${AMBREL_COMPANY_NAME}"
    COMPANY_WEBSITE "${AMBREL_COMPANY_WEBSITE}"
    BUNDLE_ID "${AMBREL_BUNDLE_ID}"
    DESCRIPTION "AmbrelHX2710"
    VERSION ${PROJECT_VERSION}
    PLUGIN_MANUFACTURER_CODE HLVK
    PLUGIN_CODE Hx27
    FORMATS ${AMBREL_FORMATS}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_CATEGORIES Fx Reverb
    VST2_CATEGORY kPlugCategRoomFx
    AAX_IDENTIFIER ${AMBREL_BUNDLE_ID}
    AAX_CATEGORY AAX_ePlugInCategory_Reverb
    LV2URI "${AMBREL_LV2_URI}")

include(dsp/models/Sources.cmake)
target_sources(AmbrelHX2710 PRIVATE
    ${AMBREL_MODEL_SOURCES}
    plugin/FactoryBank.cpp
    plugin/HostParameter.cpp
    plugin/ModelSet.cpp
    plugin/ModelSwitch.cpp
    plugin/OnOffRamp.cpp
    plugin/TransportWatch.cpp
    plugin/PluginProcessor.cpp
    plugin/PatchDocument.cpp
    plugin/ParameterText.cpp
    plugin/PatchState.cpp
    plugin/PresetPaths.cpp
    plugin/ProgramBank.cpp
    plugin/ProgramSlot.cpp
    editor/EditorArt.cpp
    editor/ImageStrip.cpp
    editor/Halvik2StateButton.cpp
    editor/Halvik2StateKickButton.cpp
    editor/Halvik4StateButton.cpp
    editor/Halvik4StateButton3PDT.cpp
    editor/HalvikKnob.cpp
    editor/Halvik2msLog25Knob.cpp
    editor/HalvikAmbrelKnob.cpp
    editor/HalvikSplashScreen.cpp
    editor/HalvikOptionMenuTree.cpp
    editor/HalvikPresetMenu.cpp
    editor/DialogOverlay.cpp
    editor/HalvikAlertComponent.cpp
    editor/HalvikOverwriteComponent.cpp
    editor/HalvikOverwriteComponent2.cpp
    editor/HalvikNewFolderComponent.cpp
    editor/HalvikFileBrowser.cpp
    editor/HalvikPresetBrowser.cpp
    editor/DesktopOpener.cpp
    editor/EmbeddedKeyboard.cpp
    editor/PanelSize.cpp
    editor/PanelFont.cpp
    editor/BrowserLookAndFeel.cpp
    editor/ValueReadout.cpp
    editor/PluginEditor.cpp)

# The editor's images, drawn by tools/art (`cmake --build <dir> --target ambrel-art-images`
# redraws them into resources/ and the previews into docs/art/).
file(GLOB AMBREL_IMAGES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/resources/*.png")
if(NOT AMBREL_IMAGES)
    message(FATAL_ERROR "resources/*.png are missing: restore them from the repository")
endif()
juce_add_binary_data(AmbrelHX2710Images HEADER_NAME AmbrelImages.h NAMESPACE AmbrelImages SOURCES ${AMBREL_IMAGES})
# JUCE's rule depends only on the list of files; make it follow their contents too.
add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_AmbrelHX2710Images/JuceLibraryCode/BinaryData1.cpp"
    APPEND DEPENDS ${AMBREL_IMAGES})
target_link_libraries(AmbrelHX2710 PRIVATE AmbrelHX2710Images)

target_include_directories(AmbrelHX2710 PUBLIC
    "${CMAKE_CURRENT_SOURCE_DIR}"
    "${CMAKE_CURRENT_SOURCE_DIR}/dsp/framework"
    "${CMAKE_CURRENT_SOURCE_DIR}/dsp/blocks"
    "${CMAKE_CURRENT_SOURCE_DIR}/dsp/models"
    "${CMAKE_CURRENT_SOURCE_DIR}/plugin"
    "${CMAKE_CURRENT_SOURCE_DIR}/editor")

target_compile_definitions(AmbrelHX2710
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        "JucePlugin_LV2URI=\"${AMBREL_LV2_URI}\""
        AMBREL_AAX_IDENTIFIER="${AMBREL_BUNDLE_ID}"
        AMBREL_SHORT_NAME="HX2710")

target_link_libraries(AmbrelHX2710
    PUBLIC
        ambrel_dsp
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_formats
        juce::juce_recommended_config_flags)

target_link_libraries(AmbrelHX2710 PRIVATE ambrel_warnings)

# Tools and tests link the shared code and see the JUCE module headers with the same
# settings, without compiling the modules again.
function(ambrel_use_shared_code target)
    target_link_libraries(${target} PRIVATE AmbrelHX2710 ambrel_warnings)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:AmbrelHX2710,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:AmbrelHX2710,COMPILE_DEFINITIONS>)
endfunction()

# Only the format entry points leave the plug-in binaries: our classes and JUCE's stay
# private, so two plug-ins built on other versions of them cannot clash in one host.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(AmbrelHX2710_LV2 PRIVATE "-Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/cmake/lv2.exports")
    target_link_options(AmbrelHX2710_VST3 PRIVATE "-Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/cmake/vst3.exports")
    set_property(TARGET AmbrelHX2710_LV2 APPEND PROPERTY LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/cmake/lv2.exports")
    set_property(TARGET AmbrelHX2710_VST3 APPEND PROPERTY LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/cmake/vst3.exports")
endif()

# Runs after JUCE's own step that writes the bundle's description.
if(TARGET AmbrelHX2710_LV2)
    get_target_property(_ambrel_lv2_bundle AmbrelHX2710_LV2 LIBRARY_OUTPUT_DIRECTORY)
    add_custom_command(TARGET AmbrelHX2710_LV2 POST_BUILD
        COMMAND "${CMAKE_COMMAND}" "-DTTL=${_ambrel_lv2_bundle}/dsp.ttl" -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/PatchLv2Ttl.cmake"
        VERBATIM)
    # The factory bank as LV2 presets in the bundle (ambrel-presets, tools/presets).
    add_dependencies(AmbrelHX2710_LV2 ambrel-presets)
    add_custom_command(TARGET AmbrelHX2710_LV2 POST_BUILD
        COMMAND "$<TARGET_FILE:ambrel-presets>" lv2 "${CMAKE_CURRENT_SOURCE_DIR}/resources/presets"
                "${_ambrel_lv2_bundle}" "${AMBREL_LV2_URI}"
        VERBATIM)
endif()

if(WIN32)
    include(Windows)
endif()
