; Whether the program runs, asked as the program itself asks it (guardian/RunningCopy.h): a
; running copy answers on a message-only window of its own class, and only an answer from an
; elevated process of the program's file counts, for any program can make a window of that class,
; be named StudyFence.exe, or hold the single-instance name of earlier versions. That finds a copy
; in the installer's own session; the service (Service.nsh) is asked about every session's guard.
; While a copy runs or a session is guarded, neither may the exe be replaced nor the lock be
; uninstalled, which would switch the lock off without its password. SharedNames.nsh gives the
; names the program uses:
;   COPY_WINDOW_CLASS  COPY_MESSAGE  COPY_QUERY  COPY_ANSWER  COPY_ANSWER_TIMEOUT_MS
;   PRODUCT_EXE_FILE  TWIN_EXE_FILE  and EXIT_PROGRAM_RUNS, the exit code of a refused set-up
!define HWND_MESSAGE -3
!define PROCESS_QUERY_LIMITED_INFORMATION 0x1000
!define TOKEN_QUERY 0x0008
; TOKEN_INFORMATION_CLASS TokenElevation, whose TOKEN_ELEVATION is one DWORD.
!define TOKEN_ELEVATION 20
!define SMTO_ABORTIFHUNG 0x0002

!macro DefineProgramRuns UN
; Sets $1 to 1 when the process of the window in $2 is an elevated one of the program's file,
; else to 0.
Function ${UN}IsTrustedCopyWindow
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  StrCpy $1 0
  System::Call 'user32::GetWindowThreadProcessId(p r2, *i .r3)'
  System::Call 'kernel32::OpenProcess(i ${PROCESS_QUERY_LIMITED_INFORMATION}, i 0, i r3) p .r3'
  ${If} $3 P<> 0
    System::Call 'kernel32::QueryFullProcessImageNameW(p r3, i 0, w .r4, *i ${NSIS_MAX_STRLEN}) i .r5'
    ${If} $5 <> 0
      ${GetFileName} $4 $4
      ; == compares without regard to case, as Windows compares file names.
      ${If} $4 == "${PRODUCT_EXE_FILE}"
      ${OrIf} $4 == "${TWIN_EXE_FILE}"
        System::Call 'advapi32::OpenProcessToken(p r3, i ${TOKEN_QUERY}, *p .r4) i .r5'
        ${If} $5 <> 0
          System::Call 'advapi32::GetTokenInformation(p r4, i ${TOKEN_ELEVATION}, *i .r5, i 4, *i .r6) i .r7'
          ${If} $7 <> 0
          ${AndIf} $5 <> 0
            StrCpy $1 1
          ${EndIf}
          System::Call 'kernel32::CloseHandle(p r4)'
        ${EndIf}
      ${EndIf}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r3)'
  ${EndIf}
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
FunctionEnd

; Sets $0 to 1 while a copy runs, else to 0.
Function ${UN}ProgramRuns
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  StrCpy $0 0
  System::Call 'user32::RegisterWindowMessageW(w "${COPY_MESSAGE}") i .r7'
  StrCpy $2 0
  ${Do}
    System::Call 'user32::FindWindowExW(p ${HWND_MESSAGE}, p r2, w "${COPY_WINDOW_CLASS}", p 0) p .r2'
    ${IfThen} $2 P= 0 ${|} ${ExitDo} ${|}
    Call ${UN}IsTrustedCopyWindow
    ${If} $1 = 1
    ${AndIf} $7 <> 0
      ; With a time limit: a hung copy must not freeze the set-up.
      System::Call 'user32::SendMessageTimeoutW(p r2, i r7, p ${COPY_QUERY}, p 0, i ${SMTO_ABORTIFHUNG}, i ${COPY_ANSWER_TIMEOUT_MS}, *p .r3) p .r4'
      ${If} $4 P<> 0
      ${AndIf} $3 = ${COPY_ANSWER}
        StrCpy $0 1
        ${ExitDo}
      ${EndIf}
    ${EndIf}
  ${Loop}
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
FunctionEnd
!macroend
!insertmacro DefineProgramRuns ""
!insertmacro DefineProgramRuns "un."

; Asks the parent to end the program from its tray menu and try again; cancelled, or silent, it
; ends the set-up with the old install untouched.
Function RefuseUpdateWhileRunning
  ${Do}
    Call ProgramRuns
    ${IfThen} $0 = 0 ${|} Call ServiceGuards ${|}
    ${IfThen} $0 = 0 ${|} Return ${|}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(UpdateWhileRunning)" /SD IDCANCEL IDRETRY retry
    SetErrorLevel ${EXIT_PROGRAM_RUNS}
    Quit
  retry:
  ${Loop}
FunctionEnd

Function un.RefuseUninstallWhileRunning
  Call un.ProgramRuns
  ${IfThen} $0 = 0 ${|} Call un.ServiceGuards ${|}
  ${If} $0 = 1
    MessageBox MB_OK|MB_ICONSTOP "$(UninstallWhileRunning)" /SD IDOK
    SetErrorLevel ${EXIT_PROGRAM_RUNS}
    Quit
  ${EndIf}
FunctionEnd
