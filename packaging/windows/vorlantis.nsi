; The Windows installer, vorlantis-<version>-setup.exe. It puts vorlantis.scr
; where Windows looks for screen savers, makes it the user's screen saver and
; registers an uninstaller in Apps (Add/Remove Programs). The build gives
;   makensis -DVERSION=<x.y.z> -DSCR=<vorlantis.scr> -DOUTFILE=<setup.exe> vorlantis.nsi
; and /S installs or uninstalls without a window.
Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma

!ifndef VERSION | SCR | OUTFILE
  !error "give -DVERSION=<x.y.z> -DSCR=<vorlantis.scr> -DOUTFILE=<setup.exe>"
!endif

!include LogicLib.nsh
!include x64.nsh

!define PUBLISHER "Vorlantis developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlantis"
!define DESKTOP_KEY "Control Panel\Desktop"

Name "Vorlantis ${VERSION}"
OutFile "${OUTFILE}"
; The system folder and the machine's list of programs need an administrator.
RequestExecutionLevel admin
; The uninstaller's folder; the saver itself goes into the system folder.
InstallDir "$PROGRAMFILES\Vorlantis"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 ProductName "Vorlantis"
VIAddVersionKey /LANG=1033 CompanyName "${PUBLISHER}"
VIAddVersionKey /LANG=1033 FileDescription "Vorlantis screen saver setup"
VIAddVersionKey /LANG=1033 FileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 LegalCopyright "2026 the Vorlantis developers"

Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The folder Windows looks in for screen savers, as a path that names the
; same folder for every program: on 64-bit Windows a 32-bit program's
; System32 is redirected to SysWOW64, but the settings, a 64-bit program,
; read SCRNSAVE.EXE without that redirection.
Var SaverDir
!macro FindSaverDir
  ${If} ${RunningX64}
    StrCpy $SaverDir "$WINDIR\SysWOW64"
  ${Else}
    StrCpy $SaverDir "$SYSDIR"
  ${EndIf}
!macroend

Function .onInit
  !insertmacro FindSaverDir
FunctionEnd

Function un.onInit
  !insertmacro FindSaverDir
FunctionEnd

Section "Vorlantis"
  SetOutPath "$SaverDir"
  File "/oname=vorlantis.scr" "${SCR}"

  ; ScreenSaveActive as it was before the first install, for the
  ; uninstaller to put back; "absent" when there was none.
  ClearErrors
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "ScreenSaveActiveBefore"
  ${If} ${Errors}
    ClearErrors
    ReadRegStr $1 HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    ${If} ${Errors}
      StrCpy $1 "absent"
    ${EndIf}
  ${EndIf}

  ; The settings name the saver by its short path, as Windows' own dialog
  ; writes it.
  GetFullPathName /SHORT $0 "$SaverDir\vorlantis.scr"
  ${If} $0 == ""
    StrCpy $0 "$SaverDir\vorlantis.scr"
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$0"
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"

  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vorlantis screen saver"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegStr HKLM "${UNINSTALL_KEY}" "ScreenSaveActiveBefore" "$1"
SectionEnd

Section "Uninstall"
  ; The saver's short and long paths, and the short form of what the
  ; settings name, while the file is still there to ask about.
  GetFullPathName /SHORT $0 "$SaverDir\vorlantis.scr"
  ClearErrors
  ReadRegStr $1 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${IfNot} ${Errors}
  ${AndIf} $1 != ""
    GetFullPathName /SHORT $2 "$1"
    ; Another saver chosen since stays the user's choice. With our file
    ; already gone there is no short path to compare, and an empty one
    ; would match any other missing file.
    StrCpy $4 0
    ${If} $1 == "$SaverDir\vorlantis.scr"
      StrCpy $4 1
    ${ElseIf} $0 != ""
      ${If} $1 == $0
      ${OrIf} $2 == $0
        StrCpy $4 1
      ${EndIf}
    ${EndIf}
    ${If} $4 == 1
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
      ClearErrors
      ReadRegStr $3 HKLM "${UNINSTALL_KEY}" "ScreenSaveActiveBefore"
      ${If} ${Errors}
      ${OrIf} $3 == "absent"
        DeleteRegValue HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
      ${Else}
        WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "$3"
      ${EndIf}
    ${EndIf}
  ${EndIf}

  Delete "$SaverDir\vorlantis.scr"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
