# The LV2 wrapper of Debian's JUCE 7.0.5 with the plug-in's parameters as LV2 control
# ports instead of patch properties: Ardour 7 shows patch properties but never reads
# their values back from a plug-in (its controls stay at 0.000), while control ports
# are what every LV2 host shows, automates and stores. The change is
# cmake/juce/lv2-control-ports.patch, applied to a copy of JUCE's source in the build
# tree; a JUCE whose wrapper the patch does not fit stops the configure step.
get_target_property(_ambrel_client_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(_ambrel_lv2_original "${_ambrel_client_path}/juce_audio_plugin_client/LV2/juce_LV2_Client.cpp")
set(_ambrel_lv2_patch "${CMAKE_CURRENT_LIST_DIR}/juce/lv2-control-ports.patch")
set(_ambrel_lv2_dir "${CMAKE_BINARY_DIR}/juce_lv2_client")
set(_ambrel_lv2_client "${_ambrel_lv2_dir}/juce_LV2_Client.cpp")

if(NOT EXISTS "${_ambrel_lv2_original}")
    message(FATAL_ERROR "JUCE's LV2 wrapper is not at ${_ambrel_lv2_original}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_ambrel_lv2_patch}" "${_ambrel_lv2_original}")

find_program(AMBREL_PATCH_PROGRAM patch REQUIRED)
file(MAKE_DIRECTORY "${_ambrel_lv2_dir}")
file(REMOVE "${_ambrel_lv2_client}.new" "${_ambrel_lv2_client}.new.rej" "${_ambrel_lv2_client}.new.orig")
file(COPY_FILE "${_ambrel_lv2_original}" "${_ambrel_lv2_client}.new")
execute_process(
    COMMAND "${AMBREL_PATCH_PROGRAM}" --quiet --forward --batch --no-backup-if-mismatch
            -i "${_ambrel_lv2_patch}" "${_ambrel_lv2_client}.new"
    RESULT_VARIABLE _ambrel_patch_result
    OUTPUT_VARIABLE _ambrel_patch_output ERROR_VARIABLE _ambrel_patch_output)
if(NOT _ambrel_patch_result EQUAL 0)
    message(FATAL_ERROR "The LV2 control-port patch does not fit this JUCE's wrapper:\n${_ambrel_patch_output}")
endif()
# Replaced only when it changed, so a configure run does not rebuild the wrapper.
file(COPY_FILE "${_ambrel_lv2_client}.new" "${_ambrel_lv2_client}" ONLY_IF_DIFFERENT)
file(REMOVE "${_ambrel_lv2_client}.new")

# The wrapper target is JUCE's interface library: swap its one source for the patched copy.
set_property(TARGET juce_audio_plugin_client_LV2 PROPERTY INTERFACE_SOURCES "${_ambrel_lv2_client}")
