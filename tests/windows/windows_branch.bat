@ECHO OFF
REM Branches on hourgate's return code both ways a batch file can.
hourgate.exe 08:00 17:00
IF ERRORLEVEL 1 GOTO inside
ECHO outside
GOTO second
:inside
ECHO inside
:second
hourgate.exe 13:00 14:00
IF %ERRORLEVEL% EQU 0 ECHO level 0
IF %ERRORLEVEL% EQU 1 ECHO level 1
hourgate.exe 13:00 > NUL
IF ERRORLEVEL 1 ECHO error gave 1
IF NOT ERRORLEVEL 1 ECHO error gave 0
hourgate.exe  "08:00"	17:00 > quoted.txt
