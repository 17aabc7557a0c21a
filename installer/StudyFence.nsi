; The installer of StudyFence and the uninstaller it writes. installer/CMakeLists.txt runs makensis
; with these defines:
;   EXE_PATH   the built program         EXE_NAME  its file name in the install folder
;   VERSION    the program's version     VERSION_QUAD  the same as four numbers
;   PUBLISHER  the version resource's CompanyName
;   ICON       the program's icon        OUTFILE   the installer to write
;   TARGET     the stub (x86-unicode, amd64-unicode)   WIN64  defined for the 64-bit twin
;   RESET_SWITCH  the program's switch for the administrator's reset
;   and the names of the running-copy check (RunningCopy.nsh)
Unicode true
Target ${TARGET}
; The program writes the machine-wide Run key and always runs elevated; so does its set-up.
RequestExecutionLevel admin
ManifestDPIAware true
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define PRODUCT "StudyFence"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
; For an administrator whose unlock password is forgotten: the program's /reset asks, ends the
; running copy and clears the stored password.
!define RESET_SHORTCUT "$SMPROGRAMS\重置StudyFence密码.lnk"
; The installed-programs list of the installer's own registry view: a 32-bit program's entry lands
; where Windows lists 32-bit programs.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
!ifdef WIN64
  InstallDir "$PROGRAMFILES64\${PRODUCT}"
!else
  InstallDir "$PROGRAMFILES32\${PRODUCT}"
!endif
; An update goes where the earlier version was installed.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; The first start of the program opens its first-run setup.
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE_NAME}"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

!include "${__FILEDIR__}\Texts.nsh"
!include "${__FILEDIR__}\RunningCopy.nsh"
!include "${__FILEDIR__}\Autostart.nsh"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "$(SetupDescription)"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "${PUBLISHER}"

!macro UseProductViews
  !ifdef WIN64
    SetRegView 64
  !endif
  ; The shortcut is for every account of the PC, as the autostart entry is.
  SetShellVarContext all
!macroend

Function .onInit
  !insertmacro UseProductViews
  Call RefuseUpdateWhileRunning
FunctionEnd

Section
  ; Asked again: the program may have been started while the pages were shown.
  Call RefuseUpdateWhileRunning
  SetOutPath "$INSTDIR"
  File "/oname=${EXE_NAME}" "${EXE_PATH}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${EXE_NAME}"
  CreateShortcut "${RESET_SHORTCUT}" "$INSTDIR\${EXE_NAME}" "${RESET_SWITCH}"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KB, as the list shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  !insertmacro UseProductViews
  Call un.RefuseUninstallWhileRunning
FunctionEnd

Section "Uninstall"
  Call un.RefuseUninstallWhileRunning
  Delete "$INSTDIR\${EXE_NAME}"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only when empty: never anything that was put there by someone else.
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  Delete "${RESET_SHORTCUT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Call un.RemoveAutostart
  ; The settings in HKLM\SOFTWARE\StudyFence stay: a reinstall keeps the password.
SectionEnd
