#pragma once

namespace fx::stress {

// Resident memory of this process now, and the most it has held (the kernel's high-water mark),
// in MiB; 0 when the system does not say.
double residentMiB();
double peakResidentMiB();

// Hands memory that the allocator keeps free back to the system, so that the resident figure
// shows what is in use rather than what was once used.
void releaseFreeMemory();

}  // namespace fx::stress
