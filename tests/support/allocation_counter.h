#pragma once

namespace fx::test {

// Counts the operator new calls made on the calling thread between start and stop. Linking a test
// that uses it replaces the global operator new of that test program. GL drivers allocate with
// malloc, which this does not see: it measures our own code only.
void startCountingAllocations();
int stopCountingAllocations();

}  // namespace fx::test
