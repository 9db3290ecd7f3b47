// The tokenizer and both block readers on arbitrary text. The first byte
// chooses escapes on or off; every "Game" keyword starts a readBlock and
// every token a readBraceBlock, as the configuration and skin readers do.
#include "log/Log.h"
#include "script/BlockReader.h"
#include "script/Tokenizer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Diagnostics go nowhere: a folder below a device cannot be created.
    SetLogDirectory("/dev/null/fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    Tokenizer tokenizer;
    tokenizer.setEscapes(data[0] & 1);
    std::int32_t game = tokenizer.registerKeyword("Game");
    tokenizer.registerKeyword("Ignore");
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    TokenList tokens = tokenizer.tokenize(text);

    PropertyList list;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == game) {
            std::size_t pos = i;
            if (readBlock(tokens, pos, list) && pos > tokens.size())
                __builtin_trap();
            (void)list.getInt("id"), (void)list.getColor("id"), (void)list.getString("name");
        }
    }
    std::size_t start = 0;
    std::size_t next = 0;
    while (start < tokens.size() && readBraceBlock(tokens, start, next, list)) {
        if (next <= start || next > tokens.size())
            __builtin_trap();
        for (const auto& [key, value] : list.pairs())
            (void)list.getColor(key), (void)list.getInt(key);
        start = next;
    }
    return 0;
}
