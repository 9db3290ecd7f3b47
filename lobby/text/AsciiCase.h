#pragma once

#include <string_view>

// Case rules of the names the lobby reads from Windows-made files (script
// keys, environment variables, registry paths): only the ASCII letters
// have a case, whatever the code page of the other bytes.
char LowerAscii(char c);
bool SameIgnoringCase(std::string_view a, std::string_view b);
