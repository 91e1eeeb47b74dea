# Reads cmdseek's answer as a PowerShell script does, with the console's encoding that of the
# code page READER_PAGE: READER_PROGRAM looks up "tool" with path READER_FOLDER, and its errors
# go to the file READER_ERRORS. Exits with 0 when the answer names a file that exists, 2 when
# there is no answer, 3 when the answer names nothing.
[Console]::OutputEncoding = [Text.Encoding]::GetEncoding([int] $env:READER_PAGE)
$env:path = $env:READER_FOLDER
$env:pathext = '.exe'
$answer = & $env:READER_PROGRAM tool 2>$env:READER_ERRORS
if ($LASTEXITCODE -ne 0) { exit 2 }
if (Test-Path -LiteralPath $answer) { exit 0 } else { exit 3 }
