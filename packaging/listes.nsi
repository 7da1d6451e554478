; The Windows installer of Listes: makensis makes listes-<version>-win64-setup.exe from it.
;
; Defines that makensis must be given (CPack's NSIS.template.in and the configured
; listes-nsis.nsh give them; a test may give others first, with -D):
;   LISTES_VERSION        the version shown, 1.2.3
;   LISTES_VERSION_QUAD   the same in four parts for the version resource, 1.2.3.0
;   LISTES_PUBLISHER      the copyright holder of LICENSE
;   LISTES_COPYRIGHT      its year and holder, as LICENSE gives them
;   LISTES_ICON           the program's .ico
;   LISTES_MSI_UPGRADE_CODE  the upgrade code of the MSI (listes.wxs), without braces
;   LISTES_FILES          the folder that holds listes.exe, README.txt and LICENSE.txt
;   LISTES_OUTFILE        the installer to make
;
; Switches, for the installer:
;   /S                 silent; the exit code is 0 on success, 2 when nothing could be done,
;                      3 when a newer version is installed, 4 when the MSI package has installed
;                      Listes (nothing is changed either)
;   /CURRENTUSER       for the current user only (the default): no administrator rights,
;                      under the user's programs folder, registered in HKCU
;   /ALLUSERS          for every user of the machine: under Program Files, registered in HKLM;
;                      asks for administrator rights when the installer has none
;   /STARTMENU=FOLDER  a Start-menu folder for the shortcut, which is otherwise at the top of
;                      the Start menu's programs, where the MSI puts it too
;   /D=FOLDER          the installation folder; last on the line, without quotes
; (and /ELEVATED, which marks the copy that the installer starts with administrator rights)
; and for the uninstaller: /S, and /CURRENTUSER or /ALLUSERS when the registry cannot tell.
;
; An earlier installation of the same scope is found through its uninstall key: its folder and
; Start-menu folder become the defaults, and its own uninstaller removes it, files, shortcut and
; key, just before the new files are written.

Unicode true
Target amd64-unicode

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh
!include WordFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Listes"
!define SETUP_FAILED 2
!define SETUP_DOWNGRADE 3
!define SETUP_BESIDE_MSI 4

Name "Listes"
OutFile "${LISTES_OUTFILE}"
; The folder is chosen in .onInit, from the scope and any earlier installation: this one, without
; a drive, which no /D= can name, only tells it that none was given, and gives its last part,
; which the directory page's Parcourir appends to a folder chosen there unless it ends so.
!define NO_FOLDER_GIVEN "\Listes"
InstallDir "${NO_FOLDER_GIVEN}"
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS all
SetCompressor /SOLID lzma
; The same installer from the same files: no file keeps the time at which CPack wrote it.
SetDateSave off
BrandingText " "
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${LISTES_VERSION_QUAD}"
VIFileVersion "${LISTES_VERSION_QUAD}"

Var Scope           ; AllUsers or CurrentUser
Var ScopeSwitch     ; the scope given on the command line, or empty
Var FolderGiven     ; 1 when /D= named the folder
Var EarlierFolder   ; the folder of an earlier installation of the same scope, or empty
Var EarlierVersion  ; its version, or empty
Var StartMenuFolder ; empty for the top of the Start menu's programs, ">..." for no shortcut
Var FoldersMade     ; the outermost folder that an installation made
Var ScopePage.AllUsers
Var WelcomeTitle    ; the welcome page's title and text: a first installation, a repair or an
Var WelcomeText     ; upgrade
Var RequiredSpace   ; in KiB, as EstimatedSize gives it

!define MUI_ICON "${LISTES_ICON}"
!define MUI_UNICON "${LISTES_ICON}"
!define MUI_ABORTWARNING
; The version in the window's title, for an upgrade as for a first installation.
Caption "$(SetupCaption)"
UninstallCaption "$(UninstallCaption)"

!define MUI_PAGE_CUSTOMFUNCTION_PRE WelcomePre
!define MUI_WELCOMEPAGE_TITLE "$WelcomeTitle"
!define MUI_WELCOMEPAGE_TEXT "$WelcomeText"
!insertmacro MUI_PAGE_WELCOME
Page custom ScopePageShow ScopePageLeave
; The space that the files take, in the page's text: the system's own line would give it with a
; decimal point.
SpaceTexts none
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(DirectoryText)"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartListes
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_LOCATION "$(UninstallFrom)"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.ConfirmShow
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first is the one for systems in neither language.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "French"

VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Listes"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${LISTES_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${LISTES_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Listes ${LISTES_VERSION} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${LISTES_PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright © ${LISTES_COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_FRENCH} "ProductName" "Listes"
VIAddVersionKey /LANG=${LANG_FRENCH} "ProductVersion" "${LISTES_VERSION}"
VIAddVersionKey /LANG=${LANG_FRENCH} "FileVersion" "${LISTES_VERSION}"
VIAddVersionKey /LANG=${LANG_FRENCH} "FileDescription" "Installation de Listes ${LISTES_VERSION}"
VIAddVersionKey /LANG=${LANG_FRENCH} "CompanyName" "${LISTES_PUBLISHER}"
VIAddVersionKey /LANG=${LANG_FRENCH} "LegalCopyright" "Copyright © ${LISTES_COPYRIGHT}"

; ---- The texts, in English and in French: every one that this installer shows of its own ----
; (NSIS's language files give the rest: the buttons, the Start-menu, progress and finish pages.)
; $0, $EarlierFolder and $EarlierVersion are set where each text is shown.
LangString SetupCaption ${LANG_ENGLISH} "Listes ${LISTES_VERSION} Setup"
LangString SetupCaption ${LANG_FRENCH} "Installation de Listes ${LISTES_VERSION}"
LangString UninstallCaption ${LANG_ENGLISH} "Listes ${LISTES_VERSION} Uninstall"
LangString UninstallCaption ${LANG_FRENCH} "Désinstallation de Listes ${LISTES_VERSION}"

LangString WelcomeInstallTitle ${LANG_ENGLISH} "Welcome to the installation of Listes ${LISTES_VERSION}"
LangString WelcomeInstallTitle ${LANG_FRENCH} "Bienvenue dans l'installation de Listes ${LISTES_VERSION}"
LangString WelcomeInstallText ${LANG_ENGLISH} "This will install Listes ${LISTES_VERSION} on your computer.$\r$\n$\r$\nClick Next to continue."
LangString WelcomeInstallText ${LANG_FRENCH} "Listes ${LISTES_VERSION} va être installé sur votre ordinateur.$\r$\n$\r$\nCliquez sur Suivant pour continuer."
LangString WelcomeUpgradeTitle ${LANG_ENGLISH} "Upgrade of Listes $EarlierVersion to ${LISTES_VERSION}"
LangString WelcomeUpgradeTitle ${LANG_FRENCH} "Mise à jour de Listes $EarlierVersion vers ${LISTES_VERSION}"
LangString WelcomeUpgradeText ${LANG_ENGLISH} "Listes $EarlierVersion, installed in $EarlierFolder, will be replaced by Listes ${LISTES_VERSION}.$\r$\n$\r$\nClick Next to continue."
LangString WelcomeUpgradeText ${LANG_FRENCH} "Listes $EarlierVersion, installé dans $EarlierFolder, va être remplacé par Listes ${LISTES_VERSION}.$\r$\n$\r$\nCliquez sur Suivant pour continuer."
LangString WelcomeRepairTitle ${LANG_ENGLISH} "Reinstallation of Listes ${LISTES_VERSION}"
LangString WelcomeRepairTitle ${LANG_FRENCH} "Réinstallation de Listes ${LISTES_VERSION}"
LangString WelcomeRepairText ${LANG_ENGLISH} "Listes ${LISTES_VERSION} is already installed in $EarlierFolder: it will be installed again, which repairs it.$\r$\n$\r$\nClick Next to continue."
LangString WelcomeRepairText ${LANG_FRENCH} "Listes ${LISTES_VERSION} est déjà installé dans $EarlierFolder : il va être réinstallé, ce qui le répare.$\r$\n$\r$\nCliquez sur Suivant pour continuer."

LangString ScopeTitle ${LANG_ENGLISH} "Users"
LangString ScopeTitle ${LANG_FRENCH} "Utilisateurs"
LangString ScopeSubtitle ${LANG_ENGLISH} "Choose who will use Listes."
LangString ScopeSubtitle ${LANG_FRENCH} "Choisissez qui utilisera Listes."
LangString ScopeText ${LANG_ENGLISH} "Listes can be installed for you alone, or for every user of this computer. Click Next to continue."
LangString ScopeText ${LANG_FRENCH} "Listes peut être installé pour vous uniquement, ou pour tous les utilisateurs de cet ordinateur. Cliquez sur Suivant pour continuer."
LangString ScopeCurrentUser ${LANG_ENGLISH} "For me alone"
LangString ScopeCurrentUser ${LANG_FRENCH} "Pour moi seulement"
LangString ScopeAllUsers ${LANG_ENGLISH} "For all users (needs administrator rights)"
LangString ScopeAllUsers ${LANG_FRENCH} "Pour tous les utilisateurs (droits d'administrateur nécessaires)"

LangString DirectoryText ${LANG_ENGLISH} "Listes will be installed in the folder below. To install it elsewhere, click Browse and choose another folder. Space required: $RequiredSpace KB."
LangString DirectoryText ${LANG_FRENCH} "Listes va être installé dans le dossier ci-dessous. Pour l'installer ailleurs, cliquez sur Parcourir et choisissez un autre dossier. Espace requis : $RequiredSpace Ko."
; The confirmation page widens its label to fit this text (un.ConfirmShow).
LangString UninstallFrom ${LANG_ENGLISH} "Uninstalling from:"
LangString UninstallFrom ${LANG_FRENCH} "Désinstallation à partir de :"
; The Start-menu shortcut's description, which Windows shows as its tooltip.
LangString ShortcutDescription ${LANG_ENGLISH} "Add, remove, look up and show the values of a linked list of integers"
LangString ShortcutDescription ${LANG_FRENCH} "Ajouter, supprimer, rechercher et afficher les valeurs d'une liste chaînée d'entiers"

; The box's buttons are the system's, whose words vary: the text names none of them.
LangString ProgramRunning ${LANG_ENGLISH} "Listes ($0) is running.$\r$\n$\r$\nClose Listes, then try again."
LangString ProgramRunning ${LANG_FRENCH} "Listes ($0) est ouvert.$\r$\n$\r$\nFermez Listes, puis réessayez."
; In the details, whose lines a long folder would cut: what matters first, then the program.
LangString ProgramRunningDetail ${LANG_ENGLISH} "Nothing was changed: Listes is running."
LangString ProgramRunningDetail ${LANG_FRENCH} "Rien n'a été modifié : Listes est ouvert."
LangString ProgramRunningWhere ${LANG_ENGLISH} "Listes: $0"
LangString ProgramRunningWhere ${LANG_FRENCH} "Listes : $0"
LangString ElevationRefused ${LANG_ENGLISH} "Installing for all users needs administrator rights."
LangString ElevationRefused ${LANG_FRENCH} "L'installation pour tous les utilisateurs demande les droits d'administrateur."
LangString RemovingEarlier ${LANG_ENGLISH} "Removing the earlier installation in $EarlierFolder"
LangString RemovingEarlier ${LANG_FRENCH} "Suppression de l'installation précédente dans $EarlierFolder"
LangString EarlierNotRemoved ${LANG_ENGLISH} "The earlier installation in $EarlierFolder could not be removed."
LangString EarlierNotRemoved ${LANG_FRENCH} "L'installation précédente dans $EarlierFolder n'a pas pu être supprimée."
LangString NewerInstalled ${LANG_ENGLISH} "A newer version of Listes, $EarlierVersion, is already installed. This installer holds version ${LISTES_VERSION}.$\r$\n$\r$\nTo install version ${LISTES_VERSION}, uninstall Listes $EarlierVersion first."
LangString NewerInstalled ${LANG_FRENCH} "Une version plus récente de Listes, la $EarlierVersion, est déjà installée. Ce programme d'installation contient la version ${LISTES_VERSION}.$\r$\n$\r$\nPour installer la version ${LISTES_VERSION}, désinstallez d'abord Listes $EarlierVersion."
LangString MsiInstalled ${LANG_ENGLISH} "Listes is already installed for all users by its MSI package (listes-<version>-win64.msi).$\r$\n$\r$\nUninstall it first, from Settings > Apps, to install this version."
LangString MsiInstalled ${LANG_FRENCH} "Listes est déjà installé pour tous les utilisateurs par son paquet MSI (listes-<version>-win64.msi).$\r$\n$\r$\nDésinstallez-le d'abord, depuis Paramètres > Applications, pour installer cette version."
; ---- end of the texts ------------------------------------------------------------------------

; Writes one line, in English for the scripts that read it, to the standard error of the
; installer (the console it was started from, when it has no redirected one). The details list
; gets the user's language from the caller.
!macro WRITE_ERROR_LINE UN
Function ${UN}WriteErrorLine
    Exch $R0
    Push $R1
    Push $R2
    System::Call 'kernel32::GetStdHandle(i -12)p.R1'
    ${If} $R1 P= 0
    ${OrIf} $R1 P= -1
        System::Call 'kernel32::AttachConsole(i -1)'
        System::Call 'kernel32::GetStdHandle(i -12)p.R1'
    ${EndIf}
    ${If} $R1 P<> 0
    ${AndIf} $R1 P<> -1
        StrCpy $R0 "$R0$\r$\n"
        System::Call 'kernel32::lstrlenA(m R0)i.R2'
        System::Call 'kernel32::WriteFile(p R1, m R0, i R2, *i 0, p 0)'
    ${EndIf}
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd
!macroend
!insertmacro WRITE_ERROR_LINE ""
!insertmacro WRITE_ERROR_LINE "un."

; Pushes 0 when the program at $0 is not running, at once or once the user has closed it when
; asked; 1 when it still runs, the user having cancelled or the installer being silent, after
; saying why and setting the exit code. A running program's file cannot be opened for writing
; by anyone else.
!macro WAIT_PROGRAM_CLOSED UN
Function ${UN}WaitProgramClosed
    Push $1
    StrCpy $1 0
    try:
    ${If} ${FileExists} "$0"
        System::Call 'kernel32::CreateFileW(w r0, i 0x40000000, i 0, p 0, i 3, i 0x80, p 0)p.r1'
        ${If} $1 P<> -1
            System::Call 'kernel32::CloseHandle(p r1)'
            StrCpy $1 0
        ${Else}
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(ProgramRunning)" /SD IDCANCEL IDRETRY try
            DetailPrint "$(ProgramRunningDetail)"
            DetailPrint "$(ProgramRunningWhere)"
            Push "Listes is running from $0: close it and try again. Nothing was changed."
            Call ${UN}WriteErrorLine
            SetErrorLevel ${SETUP_FAILED}
            StrCpy $1 1
        ${EndIf}
    ${EndIf}
    Exch $1
FunctionEnd
!macroend
!insertmacro WAIT_PROGRAM_CLOSED ""
!insertmacro WAIT_PROGRAM_CLOSED "un."

; Runs this program again with administrator rights and the parameters on the stack, waits for
; it and gives its exit code, or "" when the user refused the rights.
!macro RUN_ELEVATED UN
Function ${UN}RunElevated
    Exch $0
    Push $1
    Push $2
    ; SHELLEXECUTEINFOW, 112 bytes: the verb runas, and the process kept to wait for
    ; (SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC).
    System::Call '*(i 112, i 0x140, p $HWNDPARENT, w "runas", w "$EXEPATH", w r0, p 0, i 1, i 0, p 0, p 0, p 0, p 0, i 0, i 0, p 0, p 0)p.r1'
    System::Call 'shell32::ShellExecuteExW(p r1)i.r2'
    ${If} $2 <> 0
        System::Call '*$1(i, i, p, p, p, p, p, i, i, p, p, p, p, i, i, p, p.r2)'
        System::Call 'kernel32::WaitForSingleObject(p r2, i -1)'
        System::Call 'kernel32::GetExitCodeProcess(p r2, *i .r0)'
        System::Call 'kernel32::CloseHandle(p r2)'
    ${Else}
        StrCpy $0 ""
    ${EndIf}
    System::Free $1
    Pop $2
    Pop $1
    Exch $0
FunctionEnd
!macroend
!insertmacro RUN_ELEVATED ""
!insertmacro RUN_ELEVATED "un."

; Removes the folder $0 and the ones above it up to $1, the outermost that an installation made,
; each while it is empty.
!macro REMOVE_FOLDERS UN
Function ${UN}RemoveFolders
    ${Do}
        ClearErrors
        RMDir "$0"
        ${If} ${Errors}
        ${OrIf} $0 == $1
        ${OrIf} $1 == ""
            ${Break}
        ${EndIf}
        ${GetParent} "$0" $0
    ${Loop}
FunctionEnd
!macroend
!insertmacro REMOVE_FOLDERS ""
!insertmacro REMOVE_FOLDERS "un."

; Copies the uninstaller to a temporary folder, runs the copy in place of this one with the
; same parameters and standard handles, waits for it and ends with its exit code.
Function un.RunCopy
    InitPluginsDir
    ClearErrors
    CopyFiles /SILENT "$EXEPATH" "$PLUGINSDIR\Uninstall.exe"
    ${If} ${Errors}
        Push "The uninstaller could not copy itself to $PLUGINSDIR. Nothing was changed."
        Call un.WriteErrorLine
        SetErrorLevel ${SETUP_FAILED}
        Quit
    ${EndIf}
    ${GetParameters} $0
    StrCpy $0 '"$PLUGINSDIR\Uninstall.exe" $0 _?=$INSTDIR'
    ; The copy writes its one line to the same standard error as this one.
    System::Call 'kernel32::GetStdHandle(i -10)p.r2'
    System::Call 'kernel32::GetStdHandle(i -11)p.r3'
    System::Call 'kernel32::GetStdHandle(i -12)p.r4'
    System::Call 'kernel32::SetHandleInformation(p r2, i 1, i 1)'
    System::Call 'kernel32::SetHandleInformation(p r3, i 1, i 1)'
    System::Call 'kernel32::SetHandleInformation(p r4, i 1, i 1)'
    ; STARTUPINFOW, 104 bytes, with STARTF_USESTDHANDLES; PROCESS_INFORMATION, 24 bytes.
    System::Call '*(i 104, i 0, p 0, p 0, p 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0x100, i 0, i 0, p 0, p r2, p r3, p r4)p.r1'
    System::Call '*(p 0, p 0, i 0, i 0)p.r5'
    System::Call 'kernel32::CreateProcessW(p 0, w r0, p 0, p 0, i 1, i 0, p 0, p 0, p r1, p r5)i.r6'
    ${If} $6 <> 0
        System::Call '*$5(p.r7, p.r8)'
        System::Call 'kernel32::WaitForSingleObject(p r7, i -1)'
        System::Call 'kernel32::GetExitCodeProcess(p r7, *i .r0)'
        System::Call 'kernel32::CloseHandle(p r7)'
        System::Call 'kernel32::CloseHandle(p r8)'
    ${Else}
        Push "The uninstaller could not start its copy in $PLUGINSDIR. Nothing was changed."
        Call un.WriteErrorLine
        StrCpy $0 ${SETUP_FAILED}
    ${EndIf}
    System::Free $1
    System::Free $5
    SetErrorLevel $0
    Quit
FunctionEnd

; The scope's shell folders and registry root, the earlier installation of that scope, and the
; folder and Start-menu folder it gives, unless the command line named them.
Function SetScope
    ${If} $Scope == AllUsers
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
    ReadRegStr $EarlierFolder SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $EarlierFolder == ""
        ; An installer that wrote no InstallLocation: its uninstaller's folder.
        ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "UninstallString"
        ${If} $0 != ""
            StrCpy $1 $0 1
            ${If} $1 == '"'
                ; "...\Uninstall.exe" and what follows it.
                StrCpy $0 $0 "" 1
                ${WordFind} $0 '"' "+1" $0
            ${EndIf}
            ${GetParent} $0 $EarlierFolder
        ${EndIf}
    ${EndIf}
    ReadRegStr $EarlierVersion SHCTX "${UNINSTALL_KEY}" "DisplayVersion"
    ${If} $FolderGiven != 1
        ${If} $EarlierFolder != ""
            StrCpy $INSTDIR $EarlierFolder
        ${ElseIf} $Scope == AllUsers
            StrCpy $INSTDIR "$PROGRAMFILES64\Listes"
        ${Else}
            GetKnownFolderPath $INSTDIR {5CD7AEE2-2219-4A67-B85D-6C9CE15660CB} ; UserProgramFiles
            ${If} $INSTDIR == ""
                StrCpy $INSTDIR "$LOCALAPPDATA\Programs"
            ${EndIf}
            StrCpy $INSTDIR "$INSTDIR\Listes"
        ${EndIf}
    ${EndIf}
    ; /STARTMENU="Mes outils" or "/STARTMENU=Mes outils".
    ${GetParameters} $0
    ${WordReplace} $0 '"' '' "+" $0
    ClearErrors
    ${GetOptions} $0 "/STARTMENU=" $1
    ${IfNot} ${Errors}
        StrCpy $StartMenuFolder $1
    ${ElseIf} $EarlierFolder != ""
        ; Empty from an installer that kept it elsewhere: at the top, the default.
        ReadRegStr $StartMenuFolder SHCTX "${UNINSTALL_KEY}" "StartMenuFolder"
    ${Else}
        StrCpy $StartMenuFolder ""
    ${EndIf}
FunctionEnd

; Pushes 1 when the earlier installation of the scope is newer than this installer, after saying
; so (a box that names both versions, or one line when silent); else 0. The same version is
; installed again, which repairs it.
Function IsDowngrade
    Push $0
    StrCpy $0 0
    ${If} $EarlierVersion != ""
        ${VersionCompare} $EarlierVersion "${LISTES_VERSION}" $0
        ${If} $0 == 1
            MessageBox MB_OK|MB_ICONSTOP "$(NewerInstalled)" /SD IDOK
            Push "Listes $EarlierVersion is installed, newer than this installer's ${LISTES_VERSION}: uninstall it first to install ${LISTES_VERSION}. Nothing was changed."
            Call WriteErrorLine
        ${Else}
            StrCpy $0 0
        ${EndIf}
    ${EndIf}
    Exch $0
FunctionEnd

; Pushes 1 when the MSI package has installed Listes, found by its upgrade code, after saying so
; (a box, or one line when silent); else 0. One product, one uninstall entry.
Function IsBesideMsi
    Push $0
    Push $1
    System::Call 'msi::MsiEnumRelatedProductsW(w "{${LISTES_MSI_UPGRADE_CODE}}", i 0, i 0, w .r1)i.r0'
    ${If} $0 = 0
        MessageBox MB_OK|MB_ICONSTOP "$(MsiInstalled)" /SD IDOK
        Push "Listes is installed by its MSI package, product $1: uninstall that first (msiexec /x $1). Nothing was changed."
        Call WriteErrorLine
        StrCpy $0 1
    ${Else}
        StrCpy $0 0
    ${EndIf}
    Pop $1
    Exch $0
FunctionEnd

; Hands the installation to a copy of the installer with administrator rights when all users
; are chosen and this one has none; ends this one with its exit code.
Function ElevateForAllUsers
    ${If} $Scope != AllUsers
        Return
    ${EndIf}
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 == Admin
        Return
    ${EndIf}
    ${GetParameters} $0
    ${If} $FolderGiven == 1
        StrCpy $0 "$0 /ALLUSERS /ELEVATED /D=$INSTDIR"
    ${Else}
        StrCpy $0 "$0 /ALLUSERS /ELEVATED"
    ${EndIf}
    HideWindow
    Push $0
    Call RunElevated
    Pop $0
    ${If} $0 == ""
        ShowWindow $HWNDPARENT ${SW_SHOW}
        MessageBox MB_OK|MB_ICONSTOP "$(ElevationRefused)" /SD IDOK
        DetailPrint "$(ElevationRefused)"
        Push "Installing for all users needs administrator rights, which were refused."
        Call WriteErrorLine
        ${If} ${Silent}
            SetErrorLevel ${SETUP_FAILED}
            Quit
        ${EndIf}
        Abort
    ${EndIf}
    SetErrorLevel $0
    Quit
FunctionEnd

Function .onInit
    ${If} $INSTDIR != "${NO_FOLDER_GIVEN}"
        StrCpy $FolderGiven 1
    ${EndIf}
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/CURRENTUSER" $1
    ${IfNot} ${Errors}
        StrCpy $ScopeSwitch CurrentUser
    ${EndIf}
    ; The elevated copy of an installer that was given /CURRENTUSER, then chose all users.
    ClearErrors
    ${GetOptions} $0 "/ALLUSERS" $1
    ${IfNot} ${Errors}
        StrCpy $ScopeSwitch AllUsers
    ${EndIf}
    ${If} $ScopeSwitch != ""
        StrCpy $Scope $ScopeSwitch
    ${Else}
        ; Where the earlier installation is, this user's first.
        ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "UninstallString"
        ReadRegStr $2 HKLM "${UNINSTALL_KEY}" "UninstallString"
        ${If} $1 == ""
        ${AndIf} $2 != ""
            StrCpy $Scope AllUsers
        ${Else}
            StrCpy $Scope CurrentUser
        ${EndIf}
    ${EndIf}
    Call IsBesideMsi
    Pop $0
    ${If} $0 = 1
        SetErrorLevel ${SETUP_BESIDE_MSI}
        Quit
    ${EndIf}
    Call SetScope
    Call IsDowngrade
    Pop $0
    ${If} $0 = 1
        SetErrorLevel ${SETUP_DOWNGRADE}
        Quit
    ${EndIf}
    Call InstalledSize
    Pop $RequiredSpace
    ${If} $ScopeSwitch == AllUsers
    ${OrIf} ${Silent}
        Call ElevateForAllUsers
    ${EndIf}
FunctionEnd

Function WelcomePre
    ${If} $EarlierVersion == ""
        StrCpy $WelcomeTitle "$(WelcomeInstallTitle)"
        StrCpy $WelcomeText "$(WelcomeInstallText)"
    ${ElseIf} $EarlierVersion == "${LISTES_VERSION}"
        StrCpy $WelcomeTitle "$(WelcomeRepairTitle)"
        StrCpy $WelcomeText "$(WelcomeRepairText)"
    ${Else}
        StrCpy $WelcomeTitle "$(WelcomeUpgradeTitle)"
        StrCpy $WelcomeText "$(WelcomeUpgradeText)"
    ${EndIf}
FunctionEnd

Function ScopePageShow
    ${If} $ScopeSwitch != ""
        Abort
    ${EndIf}
    !insertmacro MUI_HEADER_TEXT "$(ScopeTitle)" "$(ScopeSubtitle)"
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateLabel} 0 0 100% 36u "$(ScopeText)"
    Pop $0
    ${NSD_CreateRadioButton} 15u 44u -15u 12u "$(ScopeCurrentUser)"
    Pop $0
    ${NSD_CreateRadioButton} 15u 62u -15u 12u "$(ScopeAllUsers)"
    Pop $ScopePage.AllUsers
    ${If} $Scope == AllUsers
        ${NSD_Check} $ScopePage.AllUsers
    ${Else}
        ${NSD_Check} $0
    ${EndIf}
    nsDialogs::Show
FunctionEnd

Function ScopePageLeave
    ${NSD_GetState} $ScopePage.AllUsers $0
    ${If} $0 == ${BST_CHECKED}
        StrCpy $1 AllUsers
    ${Else}
        StrCpy $1 CurrentUser
    ${EndIf}
    ${If} $1 != $Scope
        StrCpy $Scope $1
        Call SetScope
        Call IsDowngrade
        Pop $0
        ${If} $0 = 1
            Abort
        ${EndIf}
    ${EndIf}
    Call ElevateForAllUsers
FunctionEnd

Function StartListes
    ; From the copy that was given administrator rights, through the shell, so that Listes runs
    ; with the user's own.
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/ELEVATED" $1
    ${If} ${Errors}
        Exec '"$INSTDIR\listes.exe"'
    ${Else}
        Exec '"$WINDIR\explorer.exe" "$INSTDIR\listes.exe"'
    ${EndIf}
FunctionEnd

; Adds the size of the file NAME in FOLDER to $0, in KiB rounded up, as the Explorer shows it.
!macro ADD_FILE_SIZE FOLDER NAME
    ${GetSize} "${FOLDER}" "/M=${NAME} /S=0B /G=0" $1 $2 $3
    IntOp $1 $1 + 1023
    IntOp $1 $1 / 1024
    IntOp $0 $0 + $1
!macroend

; Pushes the size of the files that an installation puts in its folder, in KiB as EstimatedSize
; gives it: the three files' (SectionGetSize rounds each up), and the uninstaller's, written
; here once to be measured.
Function InstalledSize
    Push $0
    Push $1
    Push $2
    Push $3
    InitPluginsDir
    WriteUninstaller "$PLUGINSDIR\Uninstall.exe"
    StrCpy $0 0
    !insertmacro ADD_FILE_SIZE "$PLUGINSDIR" Uninstall.exe
    Delete "$PLUGINSDIR\Uninstall.exe"
    SectionGetSize 0 $1
    IntOp $0 $0 + $1
    Pop $3
    Pop $2
    Pop $1
    Exch $0
FunctionEnd

Section
    ; Nothing is changed while the program runs, from the earlier folder or the new one.
    ${If} $EarlierFolder != ""
        StrCpy $0 "$EarlierFolder\listes.exe"
        Call WaitProgramClosed
        Pop $0
        ${If} $0 = 1
            Abort
        ${EndIf}
    ${EndIf}
    StrCpy $0 "$INSTDIR\listes.exe"
    Call WaitProgramClosed
    Pop $0
    ${If} $0 = 1
        Abort
    ${EndIf}

    ; The earlier installation's own uninstaller removes it, in place, without a question.
    ${If} $EarlierFolder != ""
    ${AndIf} ${FileExists} "$EarlierFolder\Uninstall.exe"
        DetailPrint "$(RemovingEarlier)"
        ReadRegStr $FoldersMade SHCTX "${UNINSTALL_KEY}" "FoldersMade"
        ExecWait '"$EarlierFolder\Uninstall.exe" /S /$Scope _?=$EarlierFolder' $0
        ${If} $0 != 0
            Push "The earlier installation in $EarlierFolder could not be removed (exit code $0)."
            Call WriteErrorLine
            DetailPrint "$(EarlierNotRemoved)"
            MessageBox MB_OK|MB_ICONSTOP "$(EarlierNotRemoved)" /SD IDOK
            SetErrorLevel ${SETUP_FAILED}
            Abort
        ${EndIf}
        ; A running uninstaller cannot remove itself, nor its folder.
        Delete "$EarlierFolder\Uninstall.exe"
        StrCpy $0 $EarlierFolder
        StrCpy $1 $FoldersMade
        Call RemoveFolders
    ${EndIf}

    ; The outermost folder that this installation makes, for the uninstaller.
    StrCpy $1 "$INSTDIR"
    ${Do}
        StrCpy $FoldersMade $1
        ${GetParent} "$FoldersMade" $1
        ${If} $1 == ""
        ${OrIf} ${FileExists} "$1\*.*"
            ${Break}
        ${EndIf}
    ${Loop}
    SetOutPath "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "FoldersMade" "$FoldersMade"
    File "${LISTES_FILES}\listes.exe"
    File "${LISTES_FILES}\README.txt"
    File "${LISTES_FILES}\LICENSE.txt"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Listes"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${LISTES_VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${LISTES_PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\listes.exe"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    ; With _?=, the uninstaller runs where it is and ends only when it has done its work (its
    ; own copy in a temporary folder does it); without, it would copy itself and end at once.
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe" _?=$INSTDIR'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S _?=$INSTDIR'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB, of this installation's files alone: the folder may hold others. The folder page
    ; gave the same figure.
    StrCpy $0 0
    !insertmacro ADD_FILE_SIZE "$INSTDIR" listes.exe
    !insertmacro ADD_FILE_SIZE "$INSTDIR" README.txt
    !insertmacro ADD_FILE_SIZE "$INSTDIR" LICENSE.txt
    !insertmacro ADD_FILE_SIZE "$INSTDIR" Uninstall.exe
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0

    ; Kept for the next installer, also when an earlier one was told to make no shortcut
    ; (">Listes").
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "StartMenuFolder" "$StartMenuFolder"
    StrCpy $0 $StartMenuFolder 1
    ${If} $StartMenuFolder == ""
        CreateShortcut "$SMPROGRAMS\Listes.lnk" "$INSTDIR\listes.exe" "" "" 0 SW_SHOWNORMAL "" \
            "$(ShortcutDescription)"
    ${ElseIf} $0 != ">"
        CreateDirectory "$SMPROGRAMS\$StartMenuFolder"
        CreateShortcut "$SMPROGRAMS\$StartMenuFolder\Listes.lnk" "$INSTDIR\listes.exe" "" "" 0 \
            SW_SHOWNORMAL "" "$(ShortcutDescription)"
    ${EndIf}
SectionEnd

Function un.onInit
    ; Started in place, as the uninstall entry's commands start it (with _?=, so that whoever
    ; starts them waits for the end): a copy in a temporary folder does the work, since a
    ; running program cannot remove its own file, and this one ends with its exit code.
    ${If} "$EXEDIR" == "$INSTDIR"
        Call un.RunCopy
    ${EndIf}

    ; The scope: as given, else the one whose uninstall key names this folder.
    ${GetParameters} $0
    StrCpy $Scope CurrentUser
    ClearErrors
    ${GetOptions} $0 "/ALLUSERS" $1
    ${IfNot} ${Errors}
        StrCpy $Scope AllUsers
    ${Else}
        ClearErrors
        ${GetOptions} $0 "/CURRENTUSER" $1
        ${If} ${Errors}
            ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
            ReadRegStr $2 HKLM "${UNINSTALL_KEY}" "InstallLocation"
            ${If} $1 != $INSTDIR
            ${AndIf} $2 == $INSTDIR
                StrCpy $Scope AllUsers
            ${EndIf}
        ${EndIf}
    ${EndIf}
    ${If} $Scope == AllUsers
        SetShellVarContext all
        UserInfo::GetAccountType
        Pop $1
        ${If} $1 != Admin
            Push "$0 /ALLUSERS _?=$INSTDIR"
            Call un.RunElevated
            Pop $0
            ${If} $0 == ""
                MessageBox MB_OK|MB_ICONSTOP "$(ElevationRefused)" /SD IDOK
                StrCpy $0 ${SETUP_FAILED}
            ${EndIf}
            SetErrorLevel $0
            Quit
        ${EndIf}
    ${Else}
        SetShellVarContext current
    ${EndIf}
FunctionEnd

; The uninstall confirmation page: its label before the folder is made as wide as its text in
; its own font, and the folder's box starts after it, as far from it as before, and still ends
; where it did. The page's label, of a fixed width, would cut «Désinstallation à partir de :»
; to its first words.
Function un.ConfirmShow
    ; The label's and the box's rectangles in the page: $1 $2 $3 $4, and $5 $6 $7 $8.
    System::Call '*(i, i, i, i)p.r0'
    System::Call 'user32::GetWindowRect(p $mui.UnConfirmPage.DirectoryText, p r0)'
    System::Call 'user32::MapWindowPoints(p 0, p $mui.UnConfirmPage, p r0, i 2)'
    System::Call '*$0(i.r1, i.r2, i.r3, i.r4)'
    System::Call 'user32::GetWindowRect(p $mui.UnConfirmPage.Directory, p r0)'
    System::Call 'user32::MapWindowPoints(p 0, p $mui.UnConfirmPage, p r0, i 2)'
    System::Call '*$0(i.r5, i.r6, i.r7, i.r8)'
    ; The text's width in the label's font: $R0.
    SendMessage $mui.UnConfirmPage.DirectoryText ${WM_GETFONT} 0 0 $R1
    System::Call 'user32::GetDC(p $mui.UnConfirmPage.DirectoryText)p.R2'
    System::Call 'gdi32::SelectObject(p R2, p R1)p.R1'
    StrCpy $R3 "$(UninstallFrom)"
    StrLen $R4 $R3
    System::Call 'gdi32::GetTextExtentPoint32W(p R2, w R3, i R4, p r0)'
    System::Call '*$0(i.R0)'
    System::Call 'gdi32::SelectObject(p R2, p R1)'
    System::Call 'user32::ReleaseDC(p $mui.UnConfirmPage.DirectoryText, p R2)'
    System::Free $0
    IntOp $R4 $3 - $1
    ${If} $R0 > $R4
        ; SWP_NOZORDER | SWP_NOACTIVATE, and SWP_NOMOVE for the label.
        IntOp $R4 $4 - $2
        System::Call 'user32::SetWindowPos(p $mui.UnConfirmPage.DirectoryText, p 0, i 0, i 0, i R0, i R4, i 0x16)'
        IntOp $R4 $5 - $3
        IntOp $R4 $R4 + $1
        IntOp $R4 $R4 + $R0
        IntOp $7 $7 - $R4
        IntOp $8 $8 - $6
        System::Call 'user32::SetWindowPos(p $mui.UnConfirmPage.Directory, p 0, i R4, i r6, i r7, i r8, i 0x14)'
    ${EndIf}
FunctionEnd

Section Uninstall
    StrCpy $0 "$INSTDIR\listes.exe"
    Call un.WaitProgramClosed
    Pop $0
    ${If} $0 = 1
        Abort
    ${EndIf}

    ; Read before the key goes.
    ReadRegStr $StartMenuFolder SHCTX "${UNINSTALL_KEY}" "StartMenuFolder"
    ReadRegStr $FoldersMade SHCTX "${UNINSTALL_KEY}" "FoldersMade"
    ReadRegStr $3 SHCTX "${UNINSTALL_KEY}" "InstallLocation"

    Delete "$INSTDIR\listes.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    ; Started in place, Uninstall.exe runs until this copy ends: it cannot be deleted, but it can
    ; be moved, on the same drive, into this copy's temporary folder, which the system clears.
    ClearErrors
    Delete "$INSTDIR\Uninstall.exe"
    ${If} ${Errors}
        ClearErrors
        Rename "$INSTDIR\Uninstall.exe" "$EXEDIR\Uninstall-in-place.exe"
    ${EndIf}
    ${If} ${Errors}
        ; Where the file cannot be moved alone (under Wine), its folder can, once it holds
        ; nothing else.
        StrCpy $0 ""
        FindFirst $1 $2 "$INSTDIR\*.*"
        ${DoWhile} $2 != ""
            ${If} $2 != "."
            ${AndIf} $2 != ".."
            ${AndIf} $2 != "Uninstall.exe"
                StrCpy $0 $2
            ${EndIf}
            FindNext $1 $2
        ${Loop}
        FindClose $1
        ClearErrors
        ${If} $0 == ""
            Rename "$INSTDIR" "$EXEDIR\in-place"
        ${Else}
            SetErrors
        ${EndIf}
    ${EndIf}
    ${If} ${Errors}
        Delete /REBOOTOK "$INSTDIR\Uninstall.exe"
    ${EndIf}
    StrCpy $0 "$INSTDIR"
    StrCpy $1 $FoldersMade
    Call un.RemoveFolders

    StrCpy $0 $StartMenuFolder 1
    ${If} $StartMenuFolder == ""
        Delete "$SMPROGRAMS\Listes.lnk"
    ${ElseIf} $0 != ">"
        Delete "$SMPROGRAMS\$StartMenuFolder\Listes.lnk"
        ; The folder and its parents up to the Start menu's, each while it is empty.
        StrCpy $0 "$SMPROGRAMS\$StartMenuFolder"
        ${Do}
            ClearErrors
            RMDir "$0"
            ${If} ${Errors}
                ${Break}
            ${EndIf}
            ${GetParent} "$0" $0
        ${LoopUntil} $0 == "$SMPROGRAMS"
    ${EndIf}

    ; Only this installation's key: another folder's stays.
    ${If} $3 == $INSTDIR
    ${OrIf} $3 == ""
        DeleteRegKey SHCTX "${UNINSTALL_KEY}"
        ; The user's Uninstall key may be missing before a first per-user installation.
        ${If} $Scope == CurrentUser
            DeleteRegKey /ifempty HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall"
        ${EndIf}
    ${EndIf}
SectionEnd
