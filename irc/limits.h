#pragma once
// The lengths that the gateway announces to the client and holds its names to.

#include <cstddef>

namespace irc {

inline constexpr std::size_t NickLength = 30;     // NICKLEN: bytes of a nick, "-AIM" included
inline constexpr std::size_t ChannelLength = 50;  // CHANNELLEN: bytes of a channel's name, "#" included
inline constexpr std::size_t ClientLineLimit = 512;  // bytes of a line to the client, CR LF included

}  // namespace irc
