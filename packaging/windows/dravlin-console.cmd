@echo off
rem The Start menu's "Dravlin command line": dravlin-cli on the PATH, the user's Documents
rem as the working folder (where logs and traces named without a folder go), a short greeting.
rem Documents is where the shell says it is (OneDrive may have moved it); made if missing.
set "PATH=%~dp0;%PATH%"
set "documents=%USERPROFILE%\Documents"
for /f "tokens=2,*" %%a in ('reg query "HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders" /v Personal 2^>nul') do call set "documents=%%b"
if not exist "%documents%\" mkdir "%documents%" 2>nul
cd /d "%USERPROFILE%"
cd /d "%documents%" 2>nul
dravlin-cli --version
echo.
echo   dravlin-cli ports                   the COM ports and the devices on them
echo   dravlin-cli --port COM3 read        read the modem on COM3
echo   dravlin-cli --port COM3 write --channel 5 --power low
echo   dravlin-cli --help                  every command and option
echo.
echo Files named without a folder (--log line.csv) are written to the folder
echo %CD%
