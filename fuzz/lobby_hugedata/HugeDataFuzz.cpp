// HugeData driven by a script of operations taken from the input: starts
// with any announced length, chunks of any size, reads, stores under any
// name, and send-and-receive round trips that must give back what was sent.
#include "ScratchFolder.h"
#include "log/Log.h"
#include "net/Bundle.h"
#include "net/HugeData.h"
#include "net/Limits.h"
#include "net/Packets.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A cursor over the fuzz input; past the end every read gives zero and Empty turns true, so a
// script of any length runs to its end.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
    std::uint32_t Dword() { return Word() | static_cast<std::uint32_t>(Word()) << 16; }
    // Up to `count` bytes, fewer at the end of the input.
    std::vector<std::uint8_t> Bytes(std::size_t count) {
        // Taking the smaller of m_at and m_size keeps the subtraction from wrapping; with 10 bytes
        // left and a count of 24, 10 are taken.
        count = std::min(count, m_size - std::min(m_at, m_size));
        std::vector<std::uint8_t> bytes(m_data + m_at, m_data + m_at + count);
        m_at += count;
        return bytes;
    }
    std::string Text() {
        // The length comes from one byte, 0 to 23, and the string constructor stops at the first
        // NUL, so the name may be shorter still.
        auto bytes = Bytes(Byte() % 24);
        return std::string(bytes.begin(), bytes.end()).c_str(); // up to a NUL
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// Takes every byte at once and reports nothing unsent, so repeated SendIt calls empty the bundle
// into memory.
class Collect : public BundleOutput {
public:
    int Write(const std::uint8_t* data, std::size_t count, std::size_t& unsent) override {
        bytes.insert(bytes.end(), data, data + count);
        unsent = 0;
        return 0;
    }
    std::vector<std::uint8_t> bytes;
};

// Sends a filled block and takes it in again packet by packet, as the
// client's socket does; the received block must equal the sent one.
void RoundTrip(Input& in) {
    HugeData sent;
    std::uint32_t length = in.Word() % 3000;
    std::uint16_t sender = in.Word() % 400;
    std::uint8_t kind = in.Byte();
    sent.Begin(sender, kind == 0 ? std::uint32_t{kHugeGameInfo} : kind, length);
    // Filling stops at the announced length or the end of input, so a block may be partly filled;
    // only GetFilled bytes are compared later.
    while (!in.Empty() && sent.GetFilled() < length) {
        switch (in.Byte() % 3) {
        case 0:
            sent.PutByte(in.Byte());
            break;
        case 1:
            sent.PutWord(in.Word());
            break;
        default:
            sent.PutString(in.Text().c_str());
        }
    }
    Collect output;
    Bundle bundle;
    bundle.SetOutput(&output);
    bundle.SetClientNumber(1);
    sent.Send(bundle);
    while (bundle.GetPendingCount() > 0)
        bundle.SendIt();
    if (sent.GetKind() == kHugeFile) {
        if (!output.bytes.empty())
            std::abort(); // files are never sent
        return;
    }
    HugeData received;
    std::size_t at = 0;
    // An empty block yields no data packets, so it counts as complete from the start.
    int complete = sent.GetFilled() == 0 ? 1 : 0;
    while (at < output.bytes.size()) {
        // Each write begins with a count byte, then that many packets; a packet spans its byte at
        // offset 1 plus two, so sizes 10 and 5 take 12 and 7 bytes.
        std::size_t count = output.bytes[at++];
        for (std::size_t i = 0; i < count; ++i) {
            std::uint8_t* bytes = output.bytes.data() + at;
            VisitPacket(bytes, [&](CPacket& packet) {
                if (!packet.IsValid())
                    std::abort();
                if (packet.GetType() == kPacketHugeStart)
                    received.Set(packet.GetClientNumber(), packet.GetDataKind(),
                                 packet.GetDataLength(), packet.GetName());
                else if (packet.GetType() == kPacketHuge)
                    complete = received.Add(packet.GetDataLength(), packet.GetData());
                return 0;
            });
            at += bytes[1] + 2u;
        }
    }
    // The received block must be complete, have the filled length, and match the sent one byte for
    // byte.
    if (!complete || received.GetLength() != sent.GetFilled() ||
        std::memcmp(received.GetBlock(), sent.GetBlock(), sent.GetFilled()) != 0)
        std::abort();
}

// One folder for the whole run; Enter makes its inside the current folder, where saved files land.
ScratchFolder g_folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // A log folder below /dev/null cannot be created, so log lines are dropped.
    SetLogDirectory("/dev/null/fuzz_lobby_hugedata");
    g_folder.Prepare(argc, argv, "fuzz_lobby_hugedata");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Called for every input, but the folder is created and entered only on the first call.
    const std::filesystem::path& inside = g_folder.Enter();
    Input in(data, size);
    HugeData transfer;
    while (!in.Empty()) {
        // The script byte modulo 7 picks Set, Add, ReadWord, ReadString, Reset, SaveAs or, for 6,
        // a round trip.
        switch (in.Byte() % 7) {
        case 0: {
            std::uint16_t sender = in.Word();
            std::uint32_t kind = in.Byte();
            // Mostly small lengths, sometimes anything the protocol carries.
            std::uint32_t length = in.Byte() & 1 ? in.Dword() : in.Word() % 1024;
            transfer.Set(sender, kind, length, in.Text().c_str());
            break;
        }
        case 1: {
            auto chunk = in.Bytes(in.Byte());
            transfer.Add(chunk.size(), chunk.data());
            // However the chunks arrive, the offset must never pass the announced length.
            if (transfer.GetOffset() > transfer.GetLength())
                std::abort();
            break;
        }
        case 2:
            transfer.ReadWord();
            break;
        case 3:
            // A string handed back must point inside the block's bytes.
            if (const char* text = transfer.ReadString())
                if (text < reinterpret_cast<const char*>(transfer.GetBlock()) ||
                    text >=
                        reinterpret_cast<const char*>(transfer.GetBlock()) + transfer.GetLength())
                    std::abort();
            break;
        case 4:
            transfer.Reset();
            break;
        case 5: {
            std::string name = in.Text();
            // Only blocks of at most 4096 bytes are saved; a successful save must use a name
            // IsSafeFileName accepts and leave that file in the current folder.
            if (transfer.GetLength() <= 4096 && transfer.SaveAs(name.c_str()) == 1) {
                // Stored only under a plain name, inside the folder.
                if (!IsSafeFileName(name.c_str()) || !std::filesystem::exists(name))
                    std::abort();
            }
            break;
        }
        default:
            RoundTrip(in);
        }
    }
    // Nothing may appear beside the folder the files belong in.
    for (const auto& entry : std::filesystem::directory_iterator(inside.parent_path()))
        if (entry.path() != inside)
            std::abort();
    // Emptying the folder makes each input start with no saved files.
    for (const auto& entry : std::filesystem::directory_iterator(inside))
        std::filesystem::remove_all(entry.path());
    return 0;
}
