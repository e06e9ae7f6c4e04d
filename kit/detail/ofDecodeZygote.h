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

// Opens whichever of descriptors 0, 1 and 2 are closed, then forks the
// decoder process, once; later calls do nothing. To be called
// while the program is small and has a single thread, before the window
// system or OpenGL is touched: the process lives on with a copy of what the
// program holds then. It ends when the program does.
void startDecodeZygote();

// The decoder process's id, 0 when there is none (never started, or found
// dead and dropped).
pid_t decodeZygotePid();

enum class ZygoteAnswer {
    Answered,  // result holds how the decoding child ended
    NotAsked,  // no decoder process, or none forked for the request
    Lost,      // it took the request but gave no sound answer in time
};

// Has the decoder process decode the size bytes in bytesFd (a memory file)
// into resultFd, as decodeInto does, under bounds. A decoder process that
// did not take the request, forked no decoder for it or did not answer
// within bounds' time and a margin is dropped. Only NotAsked leaves the
// decode to the caller: once a decoder ran on it, the file has had its time.
ZygoteAnswer decodeInZygote(int bytesFd, std::size_t size, int resultFd, FREE_IMAGE_FORMAT nameFormat,
                            ImageForm form, const ChildBounds& bounds, ChildResult& result);

}  // namespace kit
