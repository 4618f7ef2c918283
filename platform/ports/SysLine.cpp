// Kept apart from every file that includes <termios.h>: the kernel's termios2
// header defines the same names, and only termios2 takes any baud rate as a number.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstring>

#include "platform/ports/Sys.h"

namespace ports {

static_assert(sizeof(LineState::cc) == sizeof(termios2::c_cc));

int Sys::GetLine(int fd, LineState& out) {
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0) return -1;
    out.iflag = t.c_iflag;
    out.oflag = t.c_oflag;
    out.cflag = t.c_cflag;
    out.lflag = t.c_lflag;
    out.line = t.c_line;
    std::memcpy(out.cc, t.c_cc, sizeof out.cc);
    out.ispeed = t.c_ispeed;
    out.ospeed = t.c_ospeed;
    return 0;
}

int Sys::SetLine(int fd, const LineState& in) {
    termios2 t{};
    t.c_iflag = in.iflag;
    t.c_oflag = in.oflag;
    t.c_cflag = in.cflag;
    t.c_lflag = in.lflag;
    t.c_line = in.line;
    std::memcpy(t.c_cc, in.cc, sizeof in.cc);
    t.c_ispeed = in.ispeed;
    t.c_ospeed = in.ospeed;
    return ::ioctl(fd, TCSETS2, &t);
}

}  // namespace ports
