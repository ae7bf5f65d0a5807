; The Varnel installer: the program into Program Files\Varnel, a Start menu
; entry, and an uninstaller. /S installs without a question.
;   makensis -DSOURCE=<deployed folder> -DOUTFILE=<installer> -DUNFILES=<file list>
;            -DVERSION_NSH=<the build's version.nsh> -DICONS=<shell/icons> installer.nsi
; - It refuses to install over a Varnel that is running, says why, and closes
;   nothing: a running Varnel may be logging. Silently it ends with code 2.
; - An older Varnel is uninstalled first, by its own uninstaller, so nothing it
;   installed stays behind.
; - The uninstaller removes the install folder whole when an installer made it,
;   only its own files otherwise, and never the run journals, which live in each
;   user's local application data.
Unicode true
Target amd64-unicode
ManifestDPIAware true
ManifestSupportedOS all
!include "${VERSION_NSH}"
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

Name "Varnel"
Caption "Varnel ${VERSION} Setup"
UninstallCaption "Varnel ${VERSION} Uninstall"
BrandingText "Varnel ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Varnel"
InstallDirRegKey HKLM "Software\Varnel" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=1033 "ProductName" "Varnel"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "Varnel ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "OriginalFilename" "Varnel-setup.exe"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) ${PUBLISHER}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Varnel"

!define MUI_ICON "${ICONS}\varnel.ico"
!define MUI_UNICON "${ICONS}\varnel.ico"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${ICONS}\varnel-wizard.bmp"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "Setup will install Varnel ${VERSION}, which logs, charts and exports the readings of a bench pH/mV meter on a serial port.$\r$\n$\r$\nAn older Varnel is removed first; its run journals stay. Close Varnel before you go on: Setup does not close it for you.$\r$\n$\r$\nClick Next to continue."
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Run Varnel"
!define MUI_FINISHPAGE_RUN_FUNCTION runVarnel
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Refuses to go on while the varnel.exe of the folder on the stack runs:
; Windows does not let a running program's file be written. The section ends
; there, and a silent run with exit code 2.
!macro refuseIfRunning un
Function ${un}refuseIfRunning
    Exch $R8
    ${If} ${FileExists} "$R8\varnel.exe"
    retry:
        ClearErrors
        FileOpen $R9 "$R8\varnel.exe" a
        ${If} ${Errors}
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Varnel is running from $R8.$\r$\n$\r$\nClose it first (Exit in its window): a running Varnel may be logging readings, and Setup does not close it for you. Then click Retry." /SD IDCANCEL IDRETRY retry
            SetErrorLevel 2
            Abort
        ${EndIf}
        FileClose $R9
    ${EndIf}
    Pop $R8
FunctionEnd
!macroend
!insertmacro refuseIfRunning ""
!insertmacro refuseIfRunning "un."

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

; Started as the user at the desktop, not with Setup's administrator rights:
; the journals go to that user's folder.
Function runVarnel
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\varnel.exe"'
FunctionEnd

Section "Varnel"
    ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R0 != ""
        Push $R0
        Call refuseIfRunning
    ${EndIf}
    Push $INSTDIR
    Call refuseIfRunning
    ; A folder Setup makes, or one an installer made for Varnel before, is
    ; Varnel's own: the uninstaller removes it whole.
    StrCpy $R1 0
    ${IfNot} ${FileExists} "$INSTDIR\*.*"
    ${OrIf} $R0 == "$INSTDIR"
        StrCpy $R1 1
    ${EndIf}
    ; The older version's uninstaller removes what it installed, where it did.
    ${If} ${FileExists} "$R0\uninstall.exe"
        ExecWait '"$R0\uninstall.exe" /S _?=$R0'
        Delete "$R0\uninstall.exe"
        RMDir "$R0"
    ${EndIf}

    SetOutPath "$INSTDIR"
    File /r "${SOURCE}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateDirectory "$SMPROGRAMS\Varnel"
    CreateShortcut "$SMPROGRAMS\Varnel\Varnel.lnk" "$INSTDIR\varnel.exe"
    WriteRegStr HKLM "Software\Varnel" "InstallDir" "$INSTDIR"
    WriteRegDWORD HKLM "Software\Varnel" "MadeFolder" $R1
    ${GetSize} "$INSTDIR" "/S=0K" $R2 $R3 $R4
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Varnel"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Comments" "${DESCRIPTION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\varnel.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $R2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Push $INSTDIR
    Call un.refuseIfRunning
    ReadRegDWORD $R1 HKLM "Software\Varnel" "MadeFolder"
    !include "${UNFILES}"
    Delete "$INSTDIR\uninstall.exe"
    ; Whole, when it is Varnel's own and holds no journals (a folder a user
    ; chose in their own profile might).
    ${If} $R1 == 1
    ${AndIfNot} ${FileExists} "$INSTDIR\runs\*.*"
        RMDir /r "$INSTDIR"
    ${Else}
        RMDir "$INSTDIR"
    ${EndIf}
    Delete "$SMPROGRAMS\Varnel\Varnel.lnk"
    RMDir "$SMPROGRAMS\Varnel"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "Software\Varnel"
SectionEnd
