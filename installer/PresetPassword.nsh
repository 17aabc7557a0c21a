; /PASSWORDHASH=<stored form>: the unlock password given at install time, as StudyFence.exe /hash
; shows it, so that the first start guards instead of asking for a password. The program's own
; rules decide what is a stored form: the program, unpacked beside the installer, checks and stores
; it with STORE_PASSWORD_SWITCH before anything else changes, so that a refusal leaves the PC as
; it was. Its command line carries the stored form for a moment; the installer's own carried it
; the whole time, and it is the salted PBKDF2 key, not the password.
Var PresetPassword
Var PresetPasswordGiven

!define PRESET_PASSWORD_OPTION "/PASSWORDHASH="

; The text after the option, up to a space or a quote (a stored form holds neither). FileFunc's
; GetOptions would end it at the first "/", which base64 holds.
Function ReadPresetPassword
  StrCpy $PresetPasswordGiven 0
  ${GetParameters} $0
  StrLen $3 "${PRESET_PASSWORD_OPTION}"
  StrCpy $1 0
  find:
    StrCpy $2 $0 $3 $1
    ; StrCmp ignores case, as switches do.
    StrCmp $2 "${PRESET_PASSWORD_OPTION}" found
    StrCmp $2 "" done
    IntOp $1 $1 + 1
    Goto find
  found:
  ; Given empty is given: refused as any other text that is no stored form.
  StrCpy $PresetPasswordGiven 1
  IntOp $1 $1 + $3
  StrCpy $0 $0 "" $1
  StrCpy $2 $0 1
  ${If} $2 == '"'
    StrCpy $0 $0 "" 1
  ${EndIf}
  StrCpy $1 0
  measure:
    StrCpy $2 $0 1 $1
    StrCmp $2 "" cut
    StrCmp $2 " " cut
    StrCmp $2 '"' cut
    IntOp $1 $1 + 1
    Goto measure
  cut:
  StrCpy $PresetPassword $0 $1
  done:
FunctionEnd

Function StorePresetPassword
  ${If} $PresetPasswordGiven <> 1
    Return
  ${EndIf}
  InitPluginsDir
  File "/oname=$PLUGINSDIR\${EXE_NAME}" "${EXE_PATH}"
  ClearErrors
  ExecWait '"$PLUGINSDIR\${EXE_NAME}" ${STORE_PASSWORD_SWITCH} "$PresetPassword"' $0
  ${If} ${Errors}
    StrCpy $0 ${EXIT_FAILED}
  ${EndIf}
  Delete "$PLUGINSDIR\${EXE_NAME}"
  ${If} $0 = ${EXIT_PASSWORD_HASH_REFUSED}
    MessageBox MB_OK|MB_ICONSTOP "$(PasswordHashRefused)" /SD IDOK
    SetErrorLevel ${EXIT_PASSWORD_HASH_REFUSED}
    Quit
  ${ElseIf} $0 <> 0
    MessageBox MB_OK|MB_ICONSTOP "$(PasswordHashStoreFailed)" /SD IDOK
    SetErrorLevel ${EXIT_FAILED}
    Quit
  ${EndIf}
FunctionEnd
