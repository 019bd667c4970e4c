# Install step of the per-user layout: puts the user manual (AMBREL_MANUAL_PDF) where
# the editor's FILE > User Manual opens it, <documents>/Halvik/User Manuals/
# "AmbrelHX2710 Manual.pdf", below the documents folder the plug-in uses
# (UserDocuments.cmake). The manual is ours, not the user's: a newer one replaces it.
include("${CMAKE_CURRENT_LIST_DIR}/UserDocuments.cmake")
ambrel_documents_folder("${CMAKE_INSTALL_PREFIX}" _documents)

file(INSTALL "${AMBREL_MANUAL_PDF}" DESTINATION "$ENV{DESTDIR}${_documents}/Halvik/User Manuals"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
