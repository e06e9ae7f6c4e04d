// Descriptors 0, 1 and 2 as the kit's own files expect them: open. A launcher
// may start the program with some of them closed, and then the next file the
// kit opens (a socket, a memory file) takes their number, where anything that
// writes to stdout or stderr, or points them at /dev/null, lands on it.
#pragma once

namespace kit {

// Opens /dev/null on each of 0, 1 and 2 that is closed; the others are left
// as they are. Cheap once they are open; to be called before the kit opens a
// descriptor of its own.
void ensureStandardDescriptors();

// Puts /dev/null on 0, 1 and 2, for a process of the kit's own that must
// read nothing and print nowhere.
void pointStandardDescriptorsAtNull();

}  // namespace kit
