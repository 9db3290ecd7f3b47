/*
 * Maps errno values to the Winsock-style codes the lobby checks, gives each such code a text, and
 * keeps a last socket error per thread. WinsockCodeFromErrno and SocketErrorText scan constant
 * tables in order and answer the first match. LastSocketError only returns what SetLastSocketError
 * stored on the same thread, so errors set on one thread are never seen by another.
 */
#include "platform/SocketError.h"

#include <cerrno>

namespace platform {

namespace {

// One value per thread, 0 until that thread sets one.
thread_local int t_lastError = 0;

struct ErrnoCode {
    int error;
    int code;
};

// Several errno values share a code: EPERM with EACCES, ENFILE with EMFILE, ENOMEM with ENOBUFS,
// and EPIPE with ESHUTDOWN.
constexpr ErrnoCode kErrnoCodes[] = {
    {EINTR, kWsaEintr},
    {EBADF, kWsaEbadf},
    {EACCES, kWsaEacces},
    {EPERM, kWsaEacces},
    {EFAULT, kWsaEfault},
    {EINVAL, kWsaEinval},
    {EMFILE, kWsaEmfile},
    {ENFILE, kWsaEmfile},
    {EAGAIN, kWsaEwouldblock},
    {EINPROGRESS, kWsaEinprogress},
    {EALREADY, kWsaEalready},
    {ENOTSOCK, kWsaEnotsock},
    {EDESTADDRREQ, kWsaEdestaddrreq},
    {EMSGSIZE, kWsaEmsgsize},
    {EPROTOTYPE, kWsaEprototype},
    {ENOPROTOOPT, kWsaEnoprotoopt},
    {EPROTONOSUPPORT, kWsaEprotonosupport},
    {ESOCKTNOSUPPORT, kWsaEsocktnosupport},
    {EOPNOTSUPP, kWsaEopnotsupp},
    {EPFNOSUPPORT, kWsaEpfnosupport},
    {EAFNOSUPPORT, kWsaEafnosupport},
    {EADDRINUSE, kWsaEaddrinuse},
    {EADDRNOTAVAIL, kWsaEaddrnotavail},
    {ENETDOWN, kWsaEnetdown},
    {ENETUNREACH, kWsaEnetunreach},
    {ENETRESET, kWsaEnetreset},
    {ECONNABORTED, kWsaEconnaborted},
    {ECONNRESET, kWsaEconnreset},
    {ENOBUFS, kWsaEnobufs},
    {ENOMEM, kWsaEnobufs},
    {EISCONN, kWsaEisconn},
    {ENOTCONN, kWsaEnotconn},
    {ESHUTDOWN, kWsaEshutdown},
    // A send after the peer or we shut the stream down.
    {EPIPE, kWsaEshutdown},
    {ETOOMANYREFS, kWsaEtoomanyrefs},
    {ETIMEDOUT, kWsaEtimedout},
    {ECONNREFUSED, kWsaEconnrefused},
    {ELOOP, kWsaEloop},
    {ENAMETOOLONG, kWsaEnametoolong},
    {EHOSTDOWN, kWsaEhostdown},
    {EHOSTUNREACH, kWsaEhostunreach},
    {ENOTEMPTY, kWsaEnotempty},
    {EUSERS, kWsaEusers},
    {EDQUOT, kWsaEdquot},
    {ESTALE, kWsaEstale},
    {EREMOTE, kWsaEremote},
};

struct CodeText {
    int code;
    const char* text;
};

// Looked up by code only; a code that is missing here reads as "Unknown".
constexpr CodeText kTexts[] = {
    {10004, "Interrupted system call"},
    {10009, "Bad file number"},
    {10013, "Access denied"},
    {10014, "Bad address"},
    {10022, "Invalid argument"},
    {10024, "Too many open files"},
    {10035, "Operation would block"},
    {10036, "Operation now in progress"},
    {10037, "Operation already in progress"},
    {10038, "Socket operation on non-socket"},
    {10039, "Destination address required"},
    {10040, "Message too long"},
    {10041, "Protocol is wrong type for socket"},
    {10042, "Bad protocol option"},
    {10043, "Protocol not supported"},
    {10044, "Socket type not supported"},
    {10045, "Operation not supported on socket"},
    {10046, "Protocol family not supported"},
    {10047, "Address family not supported by protocol family"},
    {10048, "Address already in use"},
    {10049, "Can't assign requested address"},
    {10050, "Network subsystem down"},
    {10051, "ICMP network unreachable"},
    {10052, "Network was reset"},
    {10053, "Software caused connection abort"},
    {10054, "Connection reset by peer"},
    {10055, "No buffer space is supported"},
    {10056, "Socket is already connected"},
    {10057, "Socket is not connected"},
    {10058, "Can't send after socket shutdown"},
    {10059, "Too many references"},
    {10060, "Connection timed out"},
    {10061, "Connection refused"},
    {10062, "Too many levels of symbolic links"},
    {10063, "Name too long"},
    {10064, "Host is down"},
    {10065, "Host is unreachable"},
    {10066, "Directory not empty"},
    {10067, "EPROCLIM returned"},
    {10068, "EUSERS returned"},
    {10069, "Disk quota exceeded"},
    {10070, "ESTALE returned"},
    {10071, "The object is remote"},
    {10091, "System not ready"},
    {10092, "Version is not supported"},
    {10093, "Not initialized"},
    {11001, "Host not found"},
    {11002, "Try again"},
    {11003, "Non-recoverable error"},
    {11004, "No data record available"},
};

} // namespace

int WinsockCodeFromErrno(int error) {
    for (const auto& entry : kErrnoCodes)
        if (entry.error == error)
            return entry.code;
    // An errno with no entry comes back unchanged. It then reaches SocketErrorText as itself and
    // reads as "Unknown" unless it happens to equal a code in kTexts.
    return error;
}

const char* SocketErrorText(int code) {
    for (const auto& entry : kTexts)
        if (entry.code == code)
            return entry.text;
    // Every text returned is a string literal, so the pointer stays valid for the program's whole
    // run.
    return "Unknown";
}

int LastSocketError() {
    return t_lastError;
}

void SetLastSocketError(int code) {
    // Stores the code exactly as given, without mapping it.
    t_lastError = code;
}

} // namespace platform
