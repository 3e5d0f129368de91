; SPDX-License-Identifier: GPL-3.0-or-later
; The setup program of the Windows panel, made by scripts/build-windows.sh:
;   makensis -INPUTCHARSET UTF8 -DPROGRAM_DIR=<program folder> -DRESOURCES=<folder of product.nsh>
;            -DICON=<program icon> -DOUTFILE=<setup file> sorell-panel.nsi
; It installs the program folder whole into Program Files\Sorell for all users, with a Start
; menu shortcut and an entry in the system's list of installed programs. Run again, it
; replaces an earlier install in place. /S installs and uninstalls without a question; a
; panel that is running is then closed, and one that does not close ends the setup with
; exit code 2. The user's presets live in %APPDATA%\Sorell and are never touched.

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include "${RESOURCES}/product.nsh"
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh

; The panel reads this key to know it is installed (src/platform/windows/InstallRecord.h).
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sorell"
; What a running panel holds, one per session (src/platform/windows/InstanceLock.cpp).
!define PANEL_MUTEX "Local\Sorell.Panel.Instance"
!define SYNCHRONIZE 0x00100000
!define PANEL_EXE "sorell-panel.exe"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT_NAME}.lnk"

Name "${PRODUCT_NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Sorell"
BrandingText "${PRODUCT_NAME} ${VERSION}"

Var upgrade

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipFolderOnUpgrade
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckInstallFolder
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PANEL_EXE}"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString PanelRunning ${LANG_SIMPCHINESE} "${PRODUCT_NAME}正在运行。点“确定”关闭面板并继续，点“取消”退出。"
LangString PanelStillRunning ${LANG_SIMPCHINESE} "${PRODUCT_NAME}没有关闭。请从托盘菜单选“退出面板”，然后点“重试”。"
LangString FolderTaken ${LANG_SIMPCHINESE} "这个文件夹里已有别的文件。请选一个空文件夹，或者原来安装面板的文件夹。"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${PRODUCT_NAME}安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "GPL-3.0-or-later"

; 1 in the variable while a panel of this session runs, else 0.
!macro IsPanelRunning result
  System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${PANEL_MUTEX}") p.s'
  Pop ${result}
  ${If} ${result} P<> 0
    System::Call 'kernel32::CloseHandle(p ${result})'
    StrCpy ${result} 1
  ${EndIf}
!macroend

; Asks to close a running panel and closes it as its close button would, so it ends as it
; always does; gives up with Abort when the user says no or the panel stays.
!macro DefineClosePanel prefix
Function ${prefix}ClosePanel
  Push $0
  Push $1
  retry:
  !insertmacro IsPanelRunning $0
  ${If} $0 == 0
    Pop $1
    Pop $0
    Return
  ${EndIf}
  MessageBox MB_OKCANCEL|MB_ICONINFORMATION "$(PanelRunning)" /SD IDOK IDOK close
  Abort
  close:
  FindWindow $1 "" "${PRODUCT_NAME}"
  ${If} $1 P<> 0
    SendMessage $1 ${WM_CLOSE} 0 0 /TIMEOUT=5000
  ${EndIf}
  ; The lock goes with the panel's process.
  StrCpy $1 0
  ${Do}
    Sleep 200
    !insertmacro IsPanelRunning $0
    ${If} $0 == 0
      Pop $1
      Pop $0
      Return
    ${EndIf}
    IntOp $1 $1 + 1
  ${LoopUntil} $1 >= 75
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(PanelStillRunning)" /SD IDCANCEL IDRETRY retry
  Abort
FunctionEnd
!macroend
!insertmacro DefineClosePanel ""
!insertmacro DefineClosePanel "un."

; Removes what an install put into the program folder: everything but a "setting" folder,
; which only a copy of the panel run from there before the install can have written, and
; which holds that user's presets.
!macro RemoveProgramFiles
  Push $0
  Push $1
  FindFirst $0 $1 "$INSTDIR\*"
  ${DoWhile} $1 != ""
    ${If} $1 != "."
    ${AndIf} $1 != ".."
    ${AndIf} $1 != "setting"
      ${If} ${FileExists} "$INSTDIR\$1\*"
        RMDir /r "$INSTDIR\$1"
      ${Else}
        Delete "$INSTDIR\$1"
      ${EndIf}
    ${EndIf}
    FindNext $0 $1
  ${Loop}
  FindClose $0
  Pop $1
  Pop $0
!macroend

Function .onInit
  SetRegView 64
  SetShellVarContext all
  ; An earlier install is upgraded where it is.
  StrCpy $upgrade 0
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
    StrCpy $upgrade 1
  ${EndIf}
  Call ClosePanel
  ${If} ${Silent}
    Call CheckInstallFolder
  ${EndIf}
FunctionEnd

Function SkipFolderOnUpgrade
  ${If} $upgrade == 1
    Abort
  ${EndIf}
FunctionEnd

; The program folder is removed whole on uninstall: it must be new, empty or an earlier
; install of the panel, never a folder that holds other files.
Function CheckInstallFolder
  ${DirState} "$INSTDIR" $0
  ${If} $0 == 1
  ${AndIfNot} ${FileExists} "$INSTDIR\${PANEL_EXE}"
    MessageBox MB_OK|MB_ICONSTOP "$(FolderTaken)" /SD IDOK
    Abort
  ${EndIf}
FunctionEnd

Section "Install"
  ; An earlier version's files go first, so that none of them outlives this version.
  ${If} ${FileExists} "$INSTDIR\${PANEL_EXE}"
    !insertmacro RemoveProgramFiles
  ${EndIf}
  SetOutPath "$INSTDIR"
  File /r "${PROGRAM_DIR}/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${PANEL_EXE}" "" "$INSTDIR\${PANEL_EXE}" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PANEL_EXE},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as the list of installed programs shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
  Call un.ClosePanel
FunctionEnd

Section "Uninstall"
  Delete "${SHORTCUT}"
  !insertmacro RemoveProgramFiles
  ; Stays only while it holds a "setting" folder (see RemoveProgramFiles).
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
