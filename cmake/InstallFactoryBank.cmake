# Install step of the per-user layout: copies the factory bank (AMBREL_BANK, one
# sub-folder per algorithm) into the preset folder of the home folder the install
# prefix stands for, below the documents folder the plug-in uses (UserDocuments.cmake).
# A preset the user already has under a bank preset's name is kept.
include("${CMAKE_CURRENT_LIST_DIR}/UserDocuments.cmake")
ambrel_documents_folder("${CMAKE_INSTALL_PREFIX}" _documents)

set(_presets "$ENV{DESTDIR}${_documents}/Halvik/Presets/AmbrelHX2710")
file(GLOB_RECURSE _bank RELATIVE "${AMBREL_BANK}" "${AMBREL_BANK}/*.krvp")
foreach(_preset IN LISTS _bank)
    set(_target "${_presets}/${_preset}")
    if(EXISTS "${_target}" OR IS_SYMLINK "${_target}")
        message(STATUS "Keeping the user's: ${_target}")
        continue()
    endif()
    get_filename_component(_folder "${_target}" DIRECTORY)
    message(STATUS "Installing: ${_target}")
    file(COPY "${AMBREL_BANK}/${_preset}" DESTINATION "${_folder}"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_target}")
endforeach()
