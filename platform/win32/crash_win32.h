// Crash reports: an exception nobody handled writes a report and a minidump under logs://, says
// where in one popup (its default answer under the automation switch) and ends the process with
// the exception code, instead of leaving it to a system debugger.
#pragma once

void OVI_InstallCrashHandler();
