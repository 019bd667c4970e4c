# The product's cross build for aarch64: the DSP toolchain, plus the arm64 libraries
# that tools/aarch64/sysroot.sh unpacks (AMBREL_AARCH64_LIBS, passed on the command line).
include("${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake")

if(NOT AMBREL_AARCH64_LIBS)
    set(AMBREL_AARCH64_LIBS "$ENV{AMBREL_AARCH64_LIBS}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES AMBREL_AARCH64_LIBS)
if(NOT AMBREL_AARCH64_LIBS)
    message(FATAL_ERROR "set AMBREL_AARCH64_LIBS to the folder tools/aarch64/sysroot.sh filled")
endif()
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
list(APPEND CMAKE_FIND_ROOT_PATH "${AMBREL_AARCH64_LIBS}")
# The packages' headers before the build machine's (/usr/include comes last).
foreach(_dir "${AMBREL_AARCH64_LIBS}/usr/include/aarch64-linux-gnu" "${AMBREL_AARCH64_LIBS}/usr/include")
    string(APPEND CMAKE_C_FLAGS_INIT " -isystem ${_dir}")
    string(APPEND CMAKE_CXX_FLAGS_INIT " -isystem ${_dir}")
endforeach()
set(_ambrel_libs "${AMBREL_AARCH64_LIBS}/usr/lib/aarch64-linux-gnu" "${AMBREL_AARCH64_LIBS}/lib/aarch64-linux-gnu")
foreach(_dir IN LISTS _ambrel_libs)
    string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -L${_dir} -Wl,-rpath-link,${_dir}")
    string(APPEND CMAKE_SHARED_LINKER_FLAGS_INIT " -L${_dir} -Wl,-rpath-link,${_dir}")
endforeach()
# Programs run under qemu find the unpacked libraries.
list(JOIN _ambrel_libs ":" _ambrel_path)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu -E "LD_LIBRARY_PATH=${_ambrel_path}")

# pkg-config reads only the unpacked packages' files, with their paths below the folder.
set(ENV{PKG_CONFIG_LIBDIR} "${AMBREL_AARCH64_LIBS}/usr/lib/aarch64-linux-gnu/pkgconfig:${AMBREL_AARCH64_LIBS}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${AMBREL_AARCH64_LIBS}")
