; The Windows installer of Ambrel HX2710, built by makensis (cmake/WindowsPackage.cmake
; passes the defines: VERSION, COMPANY, PRODUCT, MODULE, VST3_BUNDLE, STANDALONE,
; RENDERER, BANK, MANUAL, OUTFILE).
;   VST3        -> <Common Files>\VST3\AmbrelHX2710.vst3
;   Standalone and ambrel-render.exe -> <Program Files>\Halvik\AmbrelHX2710
;   factory bank -> <Documents>\Halvik\Presets\AmbrelHX2710 (a file the user already
;                   has there is kept)
;   user manual  -> <Documents>\Halvik\User Manuals
; The uninstaller removes what the installer put outside the user's documents, and the
; manual; the user's presets, factory ones included, stay.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "x64.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${MODULE}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${COMPANY}\${MODULE}"
BrandingText "${COMPANY} ${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${MODULE}"
VIAddVersionKey /LANG=1033 "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COMPANY}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${PRODUCT} needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
FunctionEnd

Section "Install"
    SetShellVarContext current
    SetOverwrite on
    SetOutPath "$COMMONFILES64\VST3"
    File /r "${VST3_BUNDLE}"

    SetOutPath "$INSTDIR"
    File "${STANDALONE}"
    File "${RENDERER}"

    ; The factory bank never replaces a preset the user has under the same name.
    SetOverwrite off
    SetOutPath "$DOCUMENTS\${COMPANY}\Presets\${MODULE}"
    File /r "${BANK}\*.krvp"
    SetOverwrite on
    SetOutPath "$DOCUMENTS\${COMPANY}\User Manuals"
    File "${MANUAL}"

    WriteUninstaller "$INSTDIR\Uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "Uninstall"
    SetShellVarContext current
    RMDir /r "$COMMONFILES64\VST3\${MODULE}.vst3"
    Delete "$INSTDIR\${STANDALONE_NAME}"
    Delete "$INSTDIR\${RENDERER_NAME}"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$PROGRAMFILES64\${COMPANY}"
    Delete "$DOCUMENTS\${COMPANY}\User Manuals\${MANUAL_NAME}"
    RMDir "$DOCUMENTS\${COMPANY}\User Manuals"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
