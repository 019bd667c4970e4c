# Use ccache when present. Paths below the source folder are hashed relative to the
# build folder, so several build folders at the same depth share one cache.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(_ccache_launcher "${CMAKE_COMMAND}" -E env "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" "CCACHE_NOHASHDIR=1" "${CCACHE_PROGRAM}")
    set(CMAKE_C_COMPILER_LAUNCHER ${_ccache_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_ccache_launcher})
endif()
