// GetIt fed any byte stream, cut into reads at points the input chooses,
// through the whole handler chain down to the registries.
//
// Input: byte 0 = number k of cut sizes (0..15), the next k bytes the sizes
// of the writes (1..256 each, reused in turn; 0 stands for 4096), the rest
// is the stream the peer sends.
#include "net/QuillonRoomSocket.h"
#include "ScratchFolder.h"
#include "log/Log.h"
#include "platform/PollDriver.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

class Session : public QuillonRoomSocket {
public:
    // Takes one end of a socket pair as the connection (what StartClient
    // would have connected).
    void Adopt(platform::SocketHandle socket) {
        m_socket = socket;
        m_connected = true;
        GetBundle().SetSocket(socket);
    }
    // Every room member must be a registered client (no dangling record).
    bool Consistent() {
        for (unsigned key = 0; key < 256; ++key) {
            MatchRoom* room = FindMatchRoom(static_cast<std::uint16_t>(key));
            if (!room)
                continue;
            for (const auto* list : {&room->GetPlayers(), &room->GetWaiting()})
                for (Client* member : *list) {
                    auto found = GetClients().find(member->GetClientNumber());
                    if (found == GetClients().end() || found->second.get() != member)
                        return false;
                }
            if (room->GetPlayerCount() != room->GetPlayers().size())
                return false;
        }
        return true;
    }
};

ScratchFolder g_folder;

void Drain(int fd) {
    std::uint8_t scratch[65536];
    while (::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT) > 0) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Lines go nowhere (an unopenable log loses them); received files are
    // stored in the current folder, which is one of our own.
    SetLogDirectory("/dev/null/fuzz_lobby_getit");
    g_folder.Prepare(argc, argv, "fuzz_lobby_getit");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = g_folder.Enter();
    if (size < 1)
        return 0;
    std::size_t cuts = data[0] % 16;
    if (size < 1 + cuts)
        return 0;
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < cuts; ++i)
        sizes.push_back(data[1 + i] == 0 ? 4096 : data[1 + i]);
    if (sizes.empty())
        sizes.push_back(size);
    const std::uint8_t* stream = data + 1 + cuts;
    std::size_t length = size - 1 - cuts;

    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return 0;
    int big = 1 << 20;
    ::setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
    platform::PollDriver driver;
    {
        Session session;
        session.Set(&driver, 0);
        session.Adopt(fds[0]);
        std::size_t at = 0;
        for (std::size_t turn = 0; at < length && session.IsConnected(); ++turn) {
            std::size_t n = std::min(sizes[turn % sizes.size()], length - at);
            if (::send(fds[1], stream + at, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n))
                break;
            at += n;
            int waiting = 0;
            while (session.IsConnected() && ::ioctl(fds[0], FIONREAD, &waiting) == 0 &&
                   waiting > 0) {
                session.GetIt(fds[0]);
                Drain(fds[1]);
            }
            if (!session.Consistent())
                std::abort();
        }
        if (!session.IsConnected())
            fds[0] = -1; // StopClient closed it
    }
    // The session's destructor stopped and closed its end if still open.
    ::close(fds[1]);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    return 0;
}
