# Script mode (cmake -P): builds the PDF user manual from its Markdown source.
# Every PNG picture the manual shows, and its cover (the metadata's `cover`), is
# converted to a PDF page of its own (img2pdf, lossless), pandoc writes groff ms with
# tools/manual/ms-figures.lua placing those pages as figures, and groff makes the PDF
# (preconv for UTF-8, tbl for the tables, gropdf; -U lets the figure macro ask pdfinfo
# for a picture's size). Any message from pandoc or groff fails the build, so a
# character the PDF fonts lack, a broken table or a missing picture is caught here and
# not in the reader's hands.
# Variables: MANUAL (docs/manual.md), FILTER (the Lua filter), WORK (a folder of the
# build), OUTPUT (the PDF), VERSION, PANDOC, GROFF, IMG2PDF.

get_filename_component(_docs "${MANUAL}" DIRECTORY)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

file(READ "${MANUAL}" _text)
string(REGEX MATCHALL "!\\[[^]]*\\]\\([^)]+\\.png\\)" _images "${_text}")
set(_paths)
foreach(_image IN LISTS _images)
    string(REGEX REPLACE "^.*\\(([^)]+)\\.png\\)$" "\\1" _path "${_image}")
    list(APPEND _paths "${_path}")
endforeach()
# The cover picture named in the metadata block.
if(_text MATCHES "\ncover: *([^\n]+)\\.png\n")
    list(APPEND _paths "${CMAKE_MATCH_1}")
endif()
foreach(_path IN LISTS _paths)
    get_filename_component(_folder "${WORK}/${_path}" DIRECTORY)
    file(MAKE_DIRECTORY "${_folder}")
    execute_process(COMMAND "${IMG2PDF}" "${_docs}/${_path}.png" -o "${WORK}/${_path}.pdf"
                    RESULT_VARIABLE _result ERROR_VARIABLE _errors)
    if(NOT _result EQUAL 0)
        message(FATAL_ERROR "img2pdf could not convert ${_docs}/${_path}.png:\n${_errors}")
    endif()
endforeach()

execute_process(
    COMMAND "${PANDOC}" "${MANUAL}" --from markdown-smart --standalone --to ms
            --shift-heading-level-by=-1 --number-sections --lua-filter "${FILTER}"
            --variable fontfamily=H --variable papersize=a4 --metadata "date=Version ${VERSION}"
            --output "${WORK}/manual.ms"
    RESULT_VARIABLE _result ERROR_VARIABLE _errors)
if(NOT _result EQUAL 0 OR _errors)
    message(FATAL_ERROR "pandoc failed on ${MANUAL}:\n${_errors}")
endif()

execute_process(
    COMMAND "${GROFF}" -k -t -ms -Tpdf -U -dpaper=a4 -P-pa4 manual.ms
    WORKING_DIRECTORY "${WORK}"
    OUTPUT_FILE "${WORK}/manual.pdf"
    RESULT_VARIABLE _result ERROR_VARIABLE _errors)
if(NOT _result EQUAL 0 OR _errors)
    message(FATAL_ERROR "groff failed on ${WORK}/manual.ms:\n${_errors}")
endif()

file(RENAME "${WORK}/manual.pdf" "${OUTPUT}")
