// The `crash` script command: crashes the game on purpose, so the crash report can be tested end to end.
#pragma once

void RegisterCrashCommand();
// Writes through a null pointer (a real SIGSEGV); named in the report's backtrace.
void CrashOnPurpose();
