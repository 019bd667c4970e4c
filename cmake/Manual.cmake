# The user manual. docs/manual.md is its one source:
# - the build makes "AmbrelHX2710 Manual.pdf" of it (BuildManual.cmake; part of the
#   default build, a few seconds), which the install puts where the editor's FILE >
#   User Manual looks (Install.cmake);
# - `cmake --build <dir> --target ambrel-readme` copies its body into README.md between
#   the manual markers (ManualReadme.cmake); a test fails while the two differ.
# Needs pandoc, groff (gropdf), img2pdf and poppler-utils (pdfinfo): tools/setup.sh.
set(AMBREL_MANUAL_SOURCE "${CMAKE_CURRENT_SOURCE_DIR}/docs/manual.md")
set(AMBREL_MANUAL_PDF "${CMAKE_BINARY_DIR}/AmbrelHX2710 Manual.pdf")

foreach(_tool pandoc groff gropdf img2pdf pdfinfo)
    string(TOUPPER "${_tool}" _name)
    find_program(AMBREL_${_name} ${_tool})
    if(NOT AMBREL_${_name})
        message(FATAL_ERROR "The user manual needs ${_tool}: run tools/setup.sh "
                            "(Debian packages pandoc, groff, img2pdf, poppler-utils)")
    endif()
endforeach()

file(GLOB _ambrel_manual_pictures CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/docs/*/*.png")
add_custom_command(OUTPUT "${AMBREL_MANUAL_PDF}"
    COMMAND "${CMAKE_COMMAND}"
            "-DMANUAL=${AMBREL_MANUAL_SOURCE}"
            "-DFILTER=${CMAKE_CURRENT_SOURCE_DIR}/tools/manual/ms-figures.lua"
            "-DWORK=${CMAKE_BINARY_DIR}/manual"
            "-DOUTPUT=${AMBREL_MANUAL_PDF}"
            "-DVERSION=${PROJECT_VERSION}"
            "-DPANDOC=${AMBREL_PANDOC}" "-DGROFF=${AMBREL_GROFF}" "-DIMG2PDF=${AMBREL_IMG2PDF}"
            -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/BuildManual.cmake"
    DEPENDS "${AMBREL_MANUAL_SOURCE}" "${CMAKE_CURRENT_SOURCE_DIR}/tools/manual/ms-figures.lua"
            "${CMAKE_CURRENT_SOURCE_DIR}/cmake/BuildManual.cmake" ${_ambrel_manual_pictures}
    COMMENT "Building the user manual: AmbrelHX2710 Manual.pdf"
    VERBATIM)
add_custom_target(ambrel-manual ALL DEPENDS "${AMBREL_MANUAL_PDF}")

add_custom_target(ambrel-readme
    COMMAND "${CMAKE_COMMAND}" -DMODE=write "-DMANUAL=${AMBREL_MANUAL_SOURCE}"
            "-DREADME=${CMAKE_CURRENT_SOURCE_DIR}/README.md" -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/ManualReadme.cmake"
    COMMENT "Copying docs/manual.md into README.md"
    VERBATIM)
