// A small process that forks the decoders. Forking from the sketch itself
// costs more the larger the sketch has grown (its page tables are copied at
// the fork and torn down at the exit), and once the window and OpenGL are
// open it is large. This process is forked before either exists, waits for
// requests, and forks each decoder from its own small address space, under
// the same bounds as a child of the sketch's.
#pragma once

#include <FreeImage.h>
#include <sys/types.h>

#include <cstddef>

#include "kit/detail/ofBoundedChild.h"
#include "kit/ofImageFile.h"

namespace kit {

// Forks the decoder process, once; later calls do nothing. To be called
// while the program is small and has a single thread, before the window
// system or OpenGL is touched: the process lives on with a copy of what the
// program holds then. It ends when the program does.
void startDecodeZygote();

// The decoder process's id, 0 when there is none (never started, or found
// dead and dropped).
pid_t decodeZygotePid();

// Has the decoder process decode the size bytes in bytesFd (a memory file)
// into resultFd, as decodeInto does, under bounds. False when there is no
// decoder process or it did not answer within bounds' time and a margin; it
// is then dropped, and the caller decodes by itself.
bool decodeInZygote(int bytesFd, std::size_t size, int resultFd, FREE_IMAGE_FORMAT nameFormat, ImageForm form,
                    const ChildBounds& bounds, ChildResult& result);

}  // namespace kit
