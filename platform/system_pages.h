#pragma once

#include <cstddef>

namespace fx {

// Memory straight from the system's virtual memory, bypassing the C allocator: freeing it hands it
// back to the system at once. The C allocator keeps freed memory of large blocks in the arena of
// the thread that allocated it for later use, which a plugin cannot tune without changing the
// whole host process. Null when the system refuses. Only for large blocks: whole pages are taken.
void* allocateSystemPages(std::size_t bytes);
void freeSystemPages(void* pages, std::size_t bytes);

}  // namespace fx
