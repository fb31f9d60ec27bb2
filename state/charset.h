#pragma once
// The IRC client's character set, and the conversions between it and the
// Windows-1252 text that TOC carries.
//
// The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for the control characters of the same numbers, as browsers and
// Windows read them, so that every byte survives the way there and back.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace state {

// None: bytes pass unchanged (the host messenger and its IRC client share one
// code page). Utf8: the client speaks UTF-8, TOC Windows-1252.
enum class TCharset { None, Utf8 };

// The setting's value: "" is None, "UTF-8" or "UTF8" (any case) is Utf8;
// anything else is no charset this gateway knows.
std::optional<TCharset> ParseCharset(std::string_view value);

// The character that a Windows-1252 byte stands for.
char32_t Windows1252Character(char byte);
// The Windows-1252 byte of a character; nullopt for a character outside it.
std::optional<char> Windows1252Byte(char32_t character);
// The bytes a Windows-1252 byte takes in UTF-8 (1 to 3).
std::size_t Utf8Length(char byte);
// A character up to U+10FFFF, surrogates excepted, in UTF-8.
void AppendUtf8(std::string& text, char32_t character);

// UTF-8 to Windows-1252, each character outside it as "&#N;". A byte that
// does not begin a well-formed UTF-8 sequence is taken as Windows-1252.
std::string Utf8ToWindows1252(std::string_view text);
std::string Windows1252ToUtf8(std::string_view text);

// A line from the IRC client as Windows-1252, and Windows-1252 text for the client.
std::string FromClientCharset(std::string_view text, TCharset charset);
std::string ToClientCharset(std::string_view text, TCharset charset);

}  // namespace state
