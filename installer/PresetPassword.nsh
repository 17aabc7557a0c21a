; /PASSWORDHASH=<stored form>: the unlock password given at install time, as StudyFence.exe /hash
; shows it, so that the first start guards instead of asking for a password. The program's own
; rules decide what is a stored form: the program, unpacked beside the installer, checks and stores
; it with STORE_PASSWORD_SWITCH before anything else changes, so that a refusal leaves the PC as
; it was. Its command line carries the stored form for a moment; the installer's own carried it
; the whole time, and it is the salted PBKDF2 key, not the password.
Var PresetPassword
Var PresetPasswordGiven

Function ReadPresetPassword
  StrCpy $PresetPasswordGiven 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PASSWORDHASH=" $PresetPassword
  ; Given empty is given: refused as any other text that is no stored form.
  ${IfNot} ${Errors}
    StrCpy $PresetPasswordGiven 1
  ${EndIf}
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
