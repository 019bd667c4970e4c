# Script mode (cmake -P): the README's user section is the manual's body, everything
# of MANUAL after its metadata block, with links and pictures relative to docs/ made
# relative to the repository root. It lies between the README's markers
#   <!-- manual:begin -->  and  <!-- manual:end -->
# MODE=write replaces the section; MODE=check fails when it differs from the manual.
# Variables: MODE, MANUAL, README.
set(_begin "<!-- manual:begin -->")
set(_end "<!-- manual:end -->")

file(READ "${MANUAL}" _manual)
if(NOT _manual MATCHES "^---\n")
    message(FATAL_ERROR "${MANUAL} does not start with a metadata block (---)")
endif()
string(SUBSTRING "${_manual}" 4 -1 _manual)
string(FIND "${_manual}" "\n---\n" _metadataEnd)
if(_metadataEnd LESS 0)
    message(FATAL_ERROR "${MANUAL}: the metadata block has no end (---)")
endif()
math(EXPR _bodyStart "${_metadataEnd} + 5")
string(SUBSTRING "${_manual}" ${_bodyStart} -1 _body)
string(STRIP "${_body}" _body)
# ](plots/hall.png) -> ](docs/plots/hall.png); web addresses and #anchors stay.
string(REGEX REPLACE "\\]\\(([^):/#][^):]*)\\)" "](docs/\\1)" _body "${_body}")

set(_section "${_begin}\n<!-- Generated from docs/manual.md by `cmake --build build --target ambrel-readme`: edit the manual, not this section. -->\n\n${_body}\n\n${_end}")

file(READ "${README}" _readme)
string(FIND "${_readme}" "${_begin}" _from)
string(FIND "${_readme}" "${_end}" _to)
if(_from LESS 0 OR _to LESS _from)
    message(FATAL_ERROR "${README} lacks the markers ${_begin} ... ${_end}")
endif()
string(LENGTH "${_end}" _endLength)
math(EXPR _after "${_to} + ${_endLength}")
string(SUBSTRING "${_readme}" 0 ${_from} _head)
string(SUBSTRING "${_readme}" ${_after} -1 _tail)
set(_generated "${_head}${_section}${_tail}")

if(MODE STREQUAL "write")
    if(NOT _generated STREQUAL _readme)
        file(WRITE "${README}" "${_generated}")
        message(STATUS "README.md now holds docs/manual.md")
    endif()
elseif(MODE STREQUAL "check")
    if(NOT _generated STREQUAL _readme)
        message(FATAL_ERROR "README.md's manual section differs from docs/manual.md: "
                            "run `cmake --build build --target ambrel-readme` and commit both")
    endif()
else()
    message(FATAL_ERROR "MODE is write or check")
endif()
