// Conversion between the library's Shift-JIS (CP932) text and UTF-8 at the platform edge.
#pragma once
#include <string>
#include <string_view>

namespace plat {

// Bytes that cannot be converted are replaced by '?'.
std::string SjisToUtf8(std::string_view sjis);
std::string Utf8ToSjis(std::string_view utf8);
// The same, for names that must stay the names they are (paths): false, with out empty, when a
// byte or a character has no counterpart, or when the text would not convert back to itself.
bool SjisToUtf8Exact(std::string_view sjis, std::string* utf8);
bool Utf8ToSjisExact(std::string_view utf8, std::string* sjis);
// Lead bytes of a double-byte Shift-JIS character: 0x81-0x9F and 0xE0-0xFC.
inline bool IsSjisLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace plat
