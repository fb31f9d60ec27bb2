#pragma once
// Text between the ANSI code page (the narrow form of every A function, and
// of the bytes that plugin and host exchange) and Windows' wide characters.
// Private to the backend.

#include <string>

namespace platform {

std::wstring WideFromSystemText(const std::string& text);
// False when the code page has no character for one of text's (then the
// result holds its nearest stand-in).
bool SystemTextFromWide(const std::wstring& text, std::string& result);

}  // namespace platform
