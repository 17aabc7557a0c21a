; The system service that starts the guard in every guarded session (service/): the program's own
; exe with its service switch, running as LocalSystem from every boot, Safe Mode included. The
; installer creates and starts it, stops it while the exe is replaced, and the uninstaller removes
; it. SharedNames.nsh gives the names the program uses:
;   SERVICE_NAME  SERVICE_DISPLAY_NAME  SERVICE_DESCRIPTION  SERVICE_SWITCH
;   SERVICE_RESTART_DELAY_MS  SERVICE_FAILURE_RESET_S (its restart after a failure)
;   SERVICE_PIPE  SERVICE_QUERY  SERVICE_ANY_SESSION  SERVICE_ANSWER  SERVICE_ANSWER_TIMEOUT_MS
!define SC_MANAGER_CONNECT 0x0001
!define SC_MANAGER_CREATE_SERVICE 0x0002
!define SERVICE_ALL_ACCESS 0xF01FF
!define SERVICE_WIN32_OWN_PROCESS 0x10
!define SERVICE_AUTO_START 2
!define SERVICE_ERROR_NORMAL 1
!define SERVICE_CONFIG_DESCRIPTION 1
!define SERVICE_CONFIG_FAILURE_ACTIONS 2
!define SC_ACTION_RESTART 1
!define SERVICE_CONTROL_STOP 1
!define SC_STATUS_PROCESS_INFO 0
; SERVICE_STATUS_PROCESS: nine DWORDs, the state the second and the process id the eighth;
; SERVICE_STATUS, which ControlService fills, is its start.
!define SERVICE_STATUS_PROCESS_SIZE 36
!define SERVICE_STOPPED 1
!define SERVICE_STOP_PENDING 3
!define SYNCHRONIZE 0x00100000
!define WAIT_OBJECT_0 0
!define ERROR_SERVICE_ALREADY_RUNNING 1056
!define ERROR_SERVICE_DOES_NOT_EXIST 1060
!define ERROR_SERVICE_MARKED_FOR_DELETE 1072
!define SERVICE_ACCOUNT "LocalSystem"
; How long a stop may take: polled every quarter second.
!define SERVICE_STOP_POLL_MS 250
!define SERVICE_STOP_POLLS 60
; Safe Mode starts only the services listed here, with and without networking.
!define SAFEBOOT_MINIMAL_KEY "SYSTEM\CurrentControlSet\Control\SafeBoot\Minimal\${SERVICE_NAME}"
!define SAFEBOOT_NETWORK_KEY "SYSTEM\CurrentControlSet\Control\SafeBoot\Network\${SERVICE_NAME}"
!define SAFEBOOT_KIND "Service"

!macro DefineServiceControl UN
; Sets $0 to 1 when the service answers that a session is guarded, else to 0: no answer (no
; service, not running, not in time) means no session is guarded by it.
Function ${UN}ServiceGuards
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  StrCpy $0 0
  System::Call 'kernel32::GetCurrentProcessId() i .r3'
  System::Call '*(i ${SERVICE_QUERY}, i r3, i ${SERVICE_ANY_SESSION}) p .r1'
  System::Call '*(i 0, i 0) p .r2'
  ; Opened for identification only (SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION): whoever
  ; serves a pipe of that name may learn who asks, never act as this elevated installer. Busy: one
  ; wait for a free instance, with the answer's time limit.
  StrCpy $4 0
  System::Call 'kernel32::CreateFileW(w "\\.\pipe\${SERVICE_PIPE}", i 0xC0000000, i 0, p 0, i 3, i 0x00110000, p 0) p .r5'
  ${If} $5 P= -1
    System::Call 'kernel32::WaitNamedPipeW(w "\\.\pipe\${SERVICE_PIPE}", i ${SERVICE_ANSWER_TIMEOUT_MS}) i .r6'
    ${If} $6 <> 0
      System::Call 'kernel32::CreateFileW(w "\\.\pipe\${SERVICE_PIPE}", i 0xC0000000, i 0, p 0, i 3, i 0x00110000, p 0) p .r5'
    ${EndIf}
  ${EndIf}
  ${If} $5 P<> -1
    ; A message-mode pipe: the request written and the answer read in one call.
    System::Call 'kernel32::SetNamedPipeHandleState(p r5, *i 2, p 0, p 0) i .r6'
    ${If} $6 <> 0
      System::Call 'kernel32::TransactNamedPipe(p r5, p r1, i 12, p r2, i 8, *i 0 r3, p 0) i .r4'
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r5)'
  ${EndIf}
  System::Call '*$2(i .r5, i .r6)'
  ${If} $4 <> 0
  ${AndIf} $3 = 8
  ${AndIf} $5 = ${SERVICE_ANSWER}
  ${AndIf} $6 = 1
    StrCpy $0 1
  ${EndIf}
  System::Free $2
  System::Free $1
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
FunctionEnd

; Stops the service and waits until its process has ended, so that its exe can be replaced or
; deleted. Sets $0 to 1 when no service of ours runs any more (none installed counts), else to 0.
Function ${UN}StopService
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  StrCpy $0 0
  System::Call 'advapi32::OpenSCManagerW(p 0, p 0, i ${SC_MANAGER_CONNECT}) p .r1'
  ${If} $1 P<> 0
    System::Call 'advapi32::OpenServiceW(p r1, w "${SERVICE_NAME}", i ${SERVICE_ALL_ACCESS}) p .r2 ?e'
    Pop $3
    ${If} $2 P= 0
      ${IfThen} $3 = ${ERROR_SERVICE_DOES_NOT_EXIST} ${|} StrCpy $0 1 ${|}
    ${Else}
      System::Call '*(i, i, i, i, i, i, i, i, i) p .r4'
      System::Call 'advapi32::QueryServiceStatusEx(p r2, i ${SC_STATUS_PROCESS_INFO}, p r4, i ${SERVICE_STATUS_PROCESS_SIZE}, *i .r5) i .r6'
      System::Call '*$4(i, i .r5, i, i, i, i, i, i .r7)'
      ${If} $6 = 0
        ; Nothing known of its state: not stopped.
      ${ElseIf} $5 = ${SERVICE_STOPPED}
        StrCpy $0 1
      ${Else}
        ; Opened before the stop: its process id is of no use once it has ended.
        System::Call 'kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i r7) p .r3'
        StrCpy $7 0
        ${Do}
          ; Asked again while it does not stop: one that is still starting refuses the request.
          ; Its answer is not needed, the state says whether it stops.
          ${If} $5 <> ${SERVICE_STOP_PENDING}
            System::Call 'advapi32::ControlService(p r2, i ${SERVICE_CONTROL_STOP}, p r4) i .r6'
          ${EndIf}
          Sleep ${SERVICE_STOP_POLL_MS}
          System::Call 'advapi32::QueryServiceStatusEx(p r2, i ${SC_STATUS_PROCESS_INFO}, p r4, i ${SERVICE_STATUS_PROCESS_SIZE}, *i .r5) i .r6'
          System::Call '*$4(i, i .r5)'
          ${If} $6 <> 0
          ${AndIf} $5 = ${SERVICE_STOPPED}
            StrCpy $0 1
            ${ExitDo}
          ${EndIf}
          IntOp $7 $7 + 1
          ${IfThen} $7 >= ${SERVICE_STOP_POLLS} ${|} ${ExitDo} ${|}
        ${Loop}
        ; Stopped is said before the process has ended and let go of its exe: waited for in
        ; what is left of the time, and a poll more.
        ${If} $3 P<> 0
          ${If} $0 = 1
            IntOp $7 ${SERVICE_STOP_POLLS} - $7
            IntOp $7 $7 * ${SERVICE_STOP_POLL_MS}
            IntOp $7 $7 + ${SERVICE_STOP_POLL_MS}
            System::Call 'kernel32::WaitForSingleObject(p r3, i r7) i .r5'
            ${IfThen} $5 <> ${WAIT_OBJECT_0} ${|} StrCpy $0 0 ${|}
          ${EndIf}
          System::Call 'kernel32::CloseHandle(p r3)'
        ${EndIf}
      ${EndIf}
      System::Free $4
      System::Call 'advapi32::CloseServiceHandle(p r2)'
    ${EndIf}
    System::Call 'advapi32::CloseServiceHandle(p r1)'
  ${EndIf}
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
FunctionEnd
!macroend
!insertmacro DefineServiceControl ""
!insertmacro DefineServiceControl "un."

; Creates the service for the installed exe, or sets an earlier install's configuration again
; (its exe may have moved), lists it for Safe Mode and starts it. Sets $0 to 1 when it is
; configured and running, else to 0.
Function InstallService
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  StrCpy $0 0
  ; Quoted: Windows would try "C:\Program.exe" first for an unquoted path with spaces.
  StrCpy $3 '"$INSTDIR\${EXE_NAME}" ${SERVICE_SWITCH}'
  System::Call 'advapi32::OpenSCManagerW(p 0, p 0, i ${SC_MANAGER_CONNECT}|${SC_MANAGER_CREATE_SERVICE}) p .r1'
  ${If} $1 P<> 0
    System::Call 'advapi32::OpenServiceW(p r1, w "${SERVICE_NAME}", i ${SERVICE_ALL_ACCESS}) p .r2'
    ${If} $2 P<> 0
      System::Call 'advapi32::ChangeServiceConfigW(p r2, i ${SERVICE_WIN32_OWN_PROCESS}, i ${SERVICE_AUTO_START}, i ${SERVICE_ERROR_NORMAL}, w r3, p 0, p 0, p 0, w "${SERVICE_ACCOUNT}", p 0, w "${SERVICE_DISPLAY_NAME}") i .r4'
    ${Else}
      System::Call 'advapi32::CreateServiceW(p r1, w "${SERVICE_NAME}", w "${SERVICE_DISPLAY_NAME}", i ${SERVICE_ALL_ACCESS}, i ${SERVICE_WIN32_OWN_PROCESS}, i ${SERVICE_AUTO_START}, i ${SERVICE_ERROR_NORMAL}, w r3, p 0, p 0, p 0, w "${SERVICE_ACCOUNT}", p 0) p .r2'
      StrCpy $4 1
      ${IfThen} $2 P= 0 ${|} StrCpy $4 0 ${|}
    ${EndIf}
    ${If} $4 <> 0
      ; SERVICE_DESCRIPTIONW: a pointer to the text.
      System::Call '*(w "${SERVICE_DESCRIPTION}") p .r5'
      System::Call 'advapi32::ChangeServiceConfig2W(p r2, i ${SERVICE_CONFIG_DESCRIPTION}, p r5) i .r4'
      System::Free $5
    ${EndIf}
    ${If} $4 <> 0
      ; SERVICE_FAILURE_ACTIONSW {reset period, reboot message, command, count, actions} with one
      ; SC_ACTION {type, delay}. The System plugin lays structures out without padding: the
      ; 64-bit layout's gaps are written out.
      System::Call '*(i ${SC_ACTION_RESTART}, i ${SERVICE_RESTART_DELAY_MS}) p .r5'
      !ifdef WIN64
        System::Call '*(i ${SERVICE_FAILURE_RESET_S}, i 0, p 0, p 0, i 1, i 0, p r5) p .r6'
      !else
        System::Call '*(i ${SERVICE_FAILURE_RESET_S}, p 0, p 0, i 1, p r5) p .r6'
      !endif
      System::Call 'advapi32::ChangeServiceConfig2W(p r2, i ${SERVICE_CONFIG_FAILURE_ACTIONS}, p r6) i .r4'
      System::Free $6
      System::Free $5
    ${EndIf}
    ${If} $4 <> 0
      SetRegView 64
      ClearErrors
      WriteRegStr HKLM "${SAFEBOOT_MINIMAL_KEY}" "" "${SAFEBOOT_KIND}"
      WriteRegStr HKLM "${SAFEBOOT_NETWORK_KEY}" "" "${SAFEBOOT_KIND}"
      ${IfThen} ${Errors} ${|} StrCpy $4 0 ${|}
      !ifndef WIN64
        SetRegView 32
      !endif
    ${EndIf}
    ${If} $4 <> 0
      System::Call 'advapi32::StartServiceW(p r2, i 0, p 0) i .r4 ?e'
      Pop $5
      ${If} $4 <> 0
      ${OrIf} $5 = ${ERROR_SERVICE_ALREADY_RUNNING}
        StrCpy $0 1
      ${EndIf}
    ${EndIf}
    ${If} $2 P<> 0
      System::Call 'advapi32::CloseServiceHandle(p r2)'
    ${EndIf}
    System::Call 'advapi32::CloseServiceHandle(p r1)'
  ${EndIf}
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
FunctionEnd

; Stops and deletes the service and takes it out of Safe Mode's lists. Sets $0 to 1 when it is
; gone (or marked for deletion, which Windows completes once the last handle to it is closed),
; else to 0.
Function un.RemoveService
  Push $1
  Push $2
  Push $3
  Push $4
  Call un.StopService
  ${If} $0 = 1
    StrCpy $0 0
    System::Call 'advapi32::OpenSCManagerW(p 0, p 0, i ${SC_MANAGER_CONNECT}) p .r1'
    ${If} $1 P<> 0
      System::Call 'advapi32::OpenServiceW(p r1, w "${SERVICE_NAME}", i ${SERVICE_ALL_ACCESS}) p .r2 ?e'
      Pop $3
      ${If} $2 P<> 0
        System::Call 'advapi32::DeleteService(p r2) i .r4 ?e'
        Pop $3
        ${If} $4 <> 0
        ${OrIf} $3 = ${ERROR_SERVICE_MARKED_FOR_DELETE}
          StrCpy $0 1
        ${EndIf}
        System::Call 'advapi32::CloseServiceHandle(p r2)'
      ${ElseIf} $3 = ${ERROR_SERVICE_DOES_NOT_EXIST}
      ${OrIf} $3 = ${ERROR_SERVICE_MARKED_FOR_DELETE}
        StrCpy $0 1
      ${EndIf}
      System::Call 'advapi32::CloseServiceHandle(p r1)'
    ${EndIf}
  ${EndIf}
  ${If} $0 = 1
    SetRegView 64
    ; A Safe Mode entry left behind names a service that no longer exists: Windows skips it.
    DeleteRegKey HKLM "${SAFEBOOT_MINIMAL_KEY}"
    DeleteRegKey HKLM "${SAFEBOOT_NETWORK_KEY}"
    !ifndef WIN64
      SetRegView 32
    !endif
  ${EndIf}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
FunctionEnd
