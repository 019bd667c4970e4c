# Draws every image again with the art tool into a scratch folder and compares it,
# byte for byte, with the committed resources/*.png (1x and 2x): the drawing is
# deterministic and the embedded images are the ones the code draws.
# Variables: ART (the tool), RESOURCES (resources/), OUT (scratch folder).
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${ART}" "${OUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ambrel-art failed (${rc})")
endif()

file(GLOB committed RELATIVE "${RESOURCES}" "${RESOURCES}/*.png")
file(GLOB drawn RELATIVE "${OUT}" "${OUT}/*.png")
list(SORT committed)
list(SORT drawn)
if(NOT committed STREQUAL drawn)
    message(FATAL_ERROR "resources/ holds ${committed}\nthe tool draws ${drawn}")
endif()
list(LENGTH drawn count)
if(count LESS 48)
    message(FATAL_ERROR "only ${count} images drawn: 24 at 1x and 24 at 2x expected")
endif()

set(differing)
foreach(name IN LISTS drawn)
    file(SHA256 "${RESOURCES}/${name}" a)
    file(SHA256 "${OUT}/${name}" b)
    if(NOT a STREQUAL b)
        list(APPEND differing ${name})
    endif()
endforeach()
if(differing)
    message(FATAL_ERROR "drawn differently from resources/: ${differing}")
endif()
file(REMOVE_RECURSE "${OUT}")
