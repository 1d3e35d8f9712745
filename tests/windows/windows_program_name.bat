@ECHO OFF
REM The ways a batch file starts a tool: beside it, through a quoted folder
REM or a quoted path, and from a folder with a blank in its name.
"%~dp0"hourgate.exe 00:00 23:59
ECHO quoted folder %ERRORLEVEL%
"%~dp0hourgate.exe" 00:00 23:59
ECHO quoted path %ERRORLEVEL%
"C:\Program Files\HG"\hourgate.exe 00:00 23:59
ECHO program files %ERRORLEVEL%
CALL "%~dp0hourgate.exe" 00:00 23:59
ECHO call %ERRORLEVEL%
