// Keeps what libraries print by themselves off the console: the image
// decoders under FreeImage (libtiff above all) write their complaints straight
// to standard error, where only the kit's own log lines belong.
#pragma once

namespace kit {

// While one lives, whatever is written to file descriptors 1 and 2 goes to
// /dev/null; both are flushed and put back when it ends. Process-wide: a line
// another thread writes meanwhile is lost too, and so is a sanitizer's report
// of a fault inside the call (the exit status still shows it), so keep the
// scope to the library call. Where /dev/null cannot be opened nothing is
// redirected.
class QuietOutput {
public:
    QuietOutput();
    ~QuietOutput();
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

private:
    // The console's descriptors while redirected, -1 when not.
    int savedOut_ = -1;
    int savedErr_ = -1;
};

}  // namespace kit
