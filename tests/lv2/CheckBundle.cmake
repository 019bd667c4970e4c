# Checks the generated LV2 bundle: the manifest names our URI (not the bare product
# name) and lilv finds the plug-in with its audio ports.
# Variables: BUNDLE (bundle folder), URI, LV2INFO (lv2info program, may be empty).
file(READ "${BUNDLE}/manifest.ttl" manifest)
string(FIND "${manifest}" "<${URI}>" found)
if(found EQUAL -1)
    message(FATAL_ERROR "manifest.ttl does not declare <${URI}>")
endif()
file(READ "${BUNDLE}/dsp.ttl" dsp)
foreach(id onBypass reverbType stereoOn reverb tone wetLevel dryLevel)
    string(FIND "${dsp}" "${id}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "dsp.ttl lacks the parameter ${id}")
    endif()
endforeach()
if(LV2INFO)
    get_filename_component(parent "${BUNDLE}" DIRECTORY)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env "LV2_PATH=${parent}" "${LV2INFO}" "${URI}"
                    OUTPUT_VARIABLE info RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT info MATCHES "Ambrel HX2710" OR NOT info MATCHES "AudioPort")
        message(FATAL_ERROR "lv2info cannot load ${URI}:\n${info}")
    endif()
endif()
message(STATUS "LV2 bundle ok: ${URI}")
