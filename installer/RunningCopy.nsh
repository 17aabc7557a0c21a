; A running copy of the program owns the named mutex for as long as it runs (app/main.cpp): while
; it does, neither may the exe be replaced nor the lock be uninstalled, which would switch the
; lock off without its password.
!define PROGRAM_MUTEX "hkOneCopyStudyFence"
!define SYNCHRONIZE 0x00100000
; The exit code of a set-up refused because the program runs.
!define EXIT_PROGRAM_RUNS 3

!macro DefineProgramRuns UN
; Sets $0 to 1 while a copy runs, else to 0.
Function ${UN}ProgramRuns
  System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${PROGRAM_MUTEX}") p .r0'
  ${If} $0 P<> 0
    System::Call 'kernel32::CloseHandle(p r0)'
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
FunctionEnd
!macroend
!insertmacro DefineProgramRuns ""
!insertmacro DefineProgramRuns "un."

; Asks the parent to end the program from its tray menu and try again; cancelled, or silent, it
; ends the set-up with the old install untouched.
Function RefuseUpdateWhileRunning
  ${Do}
    Call ProgramRuns
    ${IfThen} $0 = 0 ${|} Return ${|}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(UpdateWhileRunning)" /SD IDCANCEL IDRETRY retry
    SetErrorLevel ${EXIT_PROGRAM_RUNS}
    Quit
  retry:
  ${Loop}
FunctionEnd

Function un.RefuseUninstallWhileRunning
  Call un.ProgramRuns
  ${If} $0 = 1
    MessageBox MB_OK|MB_ICONSTOP "$(UninstallWhileRunning)" /SD IDOK
    SetErrorLevel ${EXIT_PROGRAM_RUNS}
    Quit
  ${EndIf}
FunctionEnd
