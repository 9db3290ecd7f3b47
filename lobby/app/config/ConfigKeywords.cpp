/*
 * Sets up the shared tokenizer for the configuration files and returns the codes its two block
 * keywords received.
 */
#include "app/config/ConfigKeywords.h"

ConfigKeywords PrepareSharedTokenizer(Tokenizer& tokenizer) {
    tokenizer.setEscapes(false);
    ConfigKeywords codes;
    codes.game = tokenizer.registerKeyword("Game");
    codes.ignore = tokenizer.registerKeyword("Ignore");
    for (const char* symbol : {"-", "=", "{", "}"})
        tokenizer.registerKeyword(symbol);
    return codes;
}
