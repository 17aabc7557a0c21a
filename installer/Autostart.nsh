; Takes back what the program's autostart option writes (settings/USysParam.cpp, LogonTask.cpp):
; AUTORUN_VALUE in both Run keys that the program names, in the registry's 64-bit view as it opens
; them (RUN_KEY_WOW64 is the 32-bit programs' Run key on 64-bit Windows, RUN_KEY the Run key on
; 32-bit Windows and that of the 64-bit twin; both carry only this program's value of that name),
; and the task LOGON_TASK. The names come from SharedNames.nsh.

Function un.RemoveAutostart
  SetRegView 64
  DeleteRegValue HKLM "${RUN_KEY_WOW64}" "${AUTORUN_VALUE}"
  DeleteRegValue HKLM "${RUN_KEY}" "${AUTORUN_VALUE}"
  !ifndef WIN64
    SetRegView 32
  !endif
  ; Its exit code is of no use: a task that was never registered leaves nothing to remove.
  nsExec::Exec '"$SYSDIR\schtasks.exe" /delete /tn "${LOGON_TASK}" /f'
  Pop $0
FunctionEnd
