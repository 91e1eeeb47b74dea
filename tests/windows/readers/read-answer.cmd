@echo off
rem Reads cmdseek's answer as a batch script does, in the console code page READER_PAGE:
rem READER_PROGRAM looks up "tool" with path READER_FOLDER, and its errors go to the file
rem READER_ERRORS. Exits with 0 when the answer names a file that exists, 2 when there is no
rem answer, 3 when the answer names nothing.
chcp %READER_PAGE% >nul
if errorlevel 1 exit /b 4
rem System32 after the folder, where Wine's cmd looks for the cmd.exe that for /f starts
rem (Windows' takes ComSpec); the answer is the folder's all the same.
set "path=%READER_FOLDER%;%SystemRoot%\system32"
set "pathext=.exe"
set "TOOL="
rem for /f runs its command through cmd /c, which takes away the first and the last quote of a
rem command that begins with one: the outer pair is for it, and the redirection inside stays
rem in quotes, where the for line does not take it for its own.
for /f "delims=" %%p in ('""%READER_PROGRAM%" tool 2>"%READER_ERRORS%""') do set "TOOL=%%p"
if not defined TOOL exit /b 2
if exist "%TOOL%" (exit /b 0) else (exit /b 3)
