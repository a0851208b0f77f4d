#pragma once

namespace fx {

// Keeps the module (shared library or DLL) holding this code loaded until the process ends, even
// after the host releases the plugin: a detached worker thread runs its code for the whole
// process lifetime. Only the first call in a process does anything.
void pinModule();

}  // namespace fx
