// A minimal DLL that pins itself the way the plugin does when its slice worker starts; the Windows
// tests load and free it to see what pinning changes.
#include "platform/module_pin.h"

extern "C" __declspec(dllexport) int korvaProbeAnswer() { return 42; }

extern "C" __declspec(dllexport) void korvaProbePin() { fx::pinModule(); }
