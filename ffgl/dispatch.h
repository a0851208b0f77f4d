#pragma once

#include "ffgl/ffgl_types.h"

namespace fx::ffgl {

// Everything behind plugMain: answers one host function code. Never throws; a code it does not
// implement, a missing instance or record where one is needed, and any exception from plugin code
// all give failure.
FFMixed dispatch(FFUInt32 functionCode, FFMixed inputValue, FFInstanceID instanceID) noexcept;

// Whether the hidden defaults instance exists (it answers the plugin-wide metadata codes).
bool defaultsInstanceExists();

}  // namespace fx::ffgl
