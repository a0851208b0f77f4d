#pragma once

namespace fx::stress {

// Resident memory of this process now, and the most it has held (the kernel's high-water mark),
// in MiB; 0 when the system does not say.
double residentMiB();
double peakResidentMiB();

// What the C allocator has handed out and not had back, over all its arenas, in MiB: of the
// resident memory, the part someone still holds (the rest is code, the driver's own mappings and
// pages the allocator could not give back).
double allocatedMiB();

// Hands memory that the allocator keeps free back to the system, so that the resident figure
// shows what is in use rather than what was once used.
void releaseFreeMemory();

}  // namespace fx::stress
