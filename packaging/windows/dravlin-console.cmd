@echo off
rem The Start menu's "Dravlin command line": dravlin-cli on the PATH, the user's Documents
rem as the working folder (where logs and traces named without a folder go), a short greeting.
set "PATH=%~dp0;%PATH%"
cd /d "%USERPROFILE%\Documents" 2>nul || cd /d "%USERPROFILE%"
dravlin-cli --version
echo.
echo   dravlin-cli ports                   the COM ports and the devices on them
echo   dravlin-cli --port COM3 read        read the modem on COM3
echo   dravlin-cli --port COM3 write --channel 5 --power low
echo   dravlin-cli --help                  every command and option
echo.
echo Files named without a folder (--log line.csv) are written to %CD%
