#pragma once

// Socket errors in the lobby's terms: every failure is reported as the
// nearest Winsock error code, and every code has its fixed English text,
// so log lines read the same on every platform.
namespace platform {

enum SocketErrorCode : int {
    kWsaEintr = 10004,
    kWsaEbadf = 10009,
    kWsaEacces = 10013,
    kWsaEfault = 10014,
    kWsaEinval = 10022,
    kWsaEmfile = 10024,
    kWsaEwouldblock = 10035,
    kWsaEinprogress = 10036,
    kWsaEalready = 10037,
    kWsaEnotsock = 10038,
    kWsaEdestaddrreq = 10039,
    kWsaEmsgsize = 10040,
    kWsaEprototype = 10041,
    kWsaEnoprotoopt = 10042,
    kWsaEprotonosupport = 10043,
    kWsaEsocktnosupport = 10044,
    kWsaEopnotsupp = 10045,
    kWsaEpfnosupport = 10046,
    kWsaEafnosupport = 10047,
    kWsaEaddrinuse = 10048,
    kWsaEaddrnotavail = 10049,
    kWsaEnetdown = 10050,
    kWsaEnetunreach = 10051,
    kWsaEnetreset = 10052,
    kWsaEconnaborted = 10053,
    kWsaEconnreset = 10054,
    kWsaEnobufs = 10055,
    kWsaEisconn = 10056,
    kWsaEnotconn = 10057,
    kWsaEshutdown = 10058,
    kWsaEtoomanyrefs = 10059,
    kWsaEtimedout = 10060,
    kWsaEconnrefused = 10061,
    kWsaEloop = 10062,
    kWsaEnametoolong = 10063,
    kWsaEhostdown = 10064,
    kWsaEhostunreach = 10065,
    kWsaEnotempty = 10066,
    kWsaEproclim = 10067,
    kWsaEusers = 10068,
    kWsaEdquot = 10069,
    kWsaEstale = 10070,
    kWsaEremote = 10071,
    kWsaSysnotready = 10091,
    kWsaVernotsupported = 10092,
    kWsaNotinitialised = 10093,
    kWsaHostNotFound = 11001,
    kWsaTryAgain = 11002,
    kWsaNoRecovery = 11003,
    kWsaNoData = 11004,
};

// The nearest Winsock code for an errno value; an errno without a
// counterpart is answered as it is (its text is then "Unknown").
int WinsockCodeFromErrno(int error);
// The fixed text of a Winsock code; "Unknown" for any other value.
const char* SocketErrorText(int code);

// The error of the last failed socket call on this thread (like
// WSAGetLastError); the socket functions of this library set it.
int LastSocketError();
void SetLastSocketError(int code);

} // namespace platform
